#include "triage/broker/GardlowClient.h"

#include "concurrent/Chain.h"
#include "concurrent/ReadyFuture.h"
#include "triage/http/BearerJsonCall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <unistd.h>

namespace kestrov {

namespace {

constexpr double requestTimeoutSeconds = 5.0;

// Where the daemon listens and the token it wants.
struct RunFile {
    qint64 port = 0;
    QString token{};

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("port", s.port);
        f.required("token", s.token);
    }
    KESTROV_JSON_RECORD(RunFile)
};

// The daemon's answer: "ok", and a result or an error text.
template <class Result>
struct RPCResponse {
    bool ok = false;
    std::optional<Result> result{};
    std::optional<QString> error{};

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("ok", s.ok);
        f.optional("result", s.result);
        f.optional("error", s.error);
    }
    KESTROV_JSON_RECORD(RPCResponse)
};

bool isTrustedRunFile(const QFileInfo& info)
{
    constexpr QFile::Permissions othersWrite = QFile::WriteGroup | QFile::WriteOther;
    return info.isFile() && info.ownerId() == ::getuid() && !(info.permissions() & othersWrite);
}

std::optional<RunFile> readRunFile()
{
    const QString path = GardlowClient::runFilePath();
    if (!isTrustedRunFile(QFileInfo(path)))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto runFile = RunFile::fromJson(QJsonDocument::fromJson(file.readAll()).object());
    if (!runFile || runFile->port < 1 || runFile->port > 65535)
        return std::nullopt;
    return runFile;
}

GardlowFailure failureOf(const BearerCallFailure& failure)
{
    switch (failure.kind) {
    case BearerCallFailure::Kind::transport:
        return failure.transport;
    case BearerCallFailure::Kind::notHTTP:
        return GardlowError::decode();
    case BearerCallFailure::Kind::status:
        return GardlowError::http(failure.status, failure.body);
    }
    return GardlowError::decode();
}

template <class Result>
GardlowClient::Answer<Result> readAnswer(const BearerCallResult& answer)
{
    if (!answer)
        return std::unexpected(failureOf(answer.error()));
    const QJsonDocument document = QJsonDocument::fromJson(*answer);
    const auto response = RPCResponse<Result>::fromJson(document.object());
    if (!document.isObject() || !response)
        return std::unexpected(GardlowError::decode());
    if (response->ok && response->result)
        return *response->result;
    return std::unexpected(GardlowError::rpc(response->error.value_or(QStringLiteral("unknown error"))));
}

} // namespace

GardlowClient& GardlowClient::shared()
{
    static auto* const instance = new GardlowClient;
    return *instance;
}

QString GardlowClient::runFilePath()
{
    return QDir::homePath() + QStringLiteral("/.gardlow/run.json");
}

bool GardlowClient::available() const
{
    return readRunFile().has_value();
}

QFuture<GardlowClient::Answer<GardlowClient::RecommendResult>> GardlowClient::recommend(const QString& provider) const
{
    return call<RecommendResult>(QStringLiteral("RecommendKey"), {provider});
}

QFuture<GardlowClient::Answer<GardlowClient::AdoptResult>> GardlowClient::adopt(const QString& provider,
                                                                                const QString& keyID) const
{
    return call<AdoptResult>(QStringLiteral("AdoptRecommendation"), {provider, keyID});
}

template <class Result>
QFuture<GardlowClient::Answer<Result>> GardlowClient::call(const QString& method, const QList<QString>& args) const
{
    const auto runFile = readRunFile();
    if (!runFile)
        return readyFuture(Answer<Result>(std::unexpected(GardlowError::notRunning())));
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(static_cast<int>(runFile->port));
    url.setPath(QStringLiteral("/v1/rpc"));
    const QJsonObject body{{QStringLiteral("method"), method},
                           {QStringLiteral("args"), QJsonArray::fromStringList(args)}};
    return chain(postJsonWithBearer(url, runFile->token, body, requestTimeoutSeconds))
        .then(QtFuture::Launch::Sync, readAnswer<Result>);
}

} // namespace kestrov
