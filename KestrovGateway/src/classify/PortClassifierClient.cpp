#include "classify/PortClassifierClient.h"

#include "concurrent/AnswerOnce.h"
#include "concurrent/Chain.h"
#include "concurrent/InFlightThread.h"
#include "concurrent/ReadyFuture.h"
#include "http/GatewayHttpCall.h"
#include "text/TextRules.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace kestrov {

namespace {

// A classification answer is a few kilobytes; one far longer is not read on.
constexpr qsizetype bodyLimit = qsizetype(16) << 20;

using ClassifyError = PortClassifierClient::ClassifyError;
using Outcome = PortClassifierClient::Outcome;

Outcome unreachable(const QUrl& endpoint)
{
    return std::unexpected(ClassifyError{ClassifyError::Kind::sondrelUnreachable, endpoint, 0, {}, {}, {}, {}});
}

Outcome decodeFailed(const QString& detail)
{
    return std::unexpected(ClassifyError{ClassifyError::Kind::decodeFailed, {}, 0, {}, detail, {}, {}});
}

bool isLoopback(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

class ClassifyRun;

InFlightThread<ClassifyRun>& classifyThread()
{
    static auto* const thread = new InFlightThread<ClassifyRun>(QStringLiteral("KestrovGatewayClassify"));
    return *thread;
}

// One request from its start to its answer. Lives on the classify thread.
class ClassifyRun : public QObject {
public:
    ClassifyRun(QUrl endpoint, QByteArray body, PortClassifierClient::Limits limits, AnswerOnce<Outcome> answer)
        : m_endpoint(std::move(endpoint))
        , m_body(std::move(body))
        , m_limits(limits)
        , m_answer(std::move(answer))
    {
        classifyThread().jobs.insert(this);
    }

    void start()
    {
        // A loopback endpoint is never reached through a proxy, so the lab's process data stays on this machine. A
        // redirect is an answer: it could carry the process list somewhere it was never meant to go.
        m_call = new GatewayHttpCall(
            {.method = "POST",
             .url = m_endpoint,
             .headers = {{"Content-Type", "application/json"}},
             .body = m_body,
             .direct = isLoopback(m_endpoint)},
            {bodyLimit, m_limits.whole, m_limits.silence}, [this](HttpAnswerRead::Ending ending) { ended(ending); },
            [this](const QString&) { finish(unreachable(m_endpoint)); }, this);
    }

    void abandon() { finish(unreachable(m_endpoint)); }

private:
    void ended(HttpAnswerRead::Ending ending)
    {
        switch (ending) {
        case HttpAnswerRead::Ending::complete:
            break;
        case HttpAnswerRead::Ending::overLimit:
            return finish(decodeFailed(QStringLiteral("the answer is longer than 16 MiB")));
        case HttpAnswerRead::Ending::malformed:
        case HttpAnswerRead::Ending::cutShort:
        case HttpAnswerRead::Ending::timeUp:
            return finish(unreachable(m_endpoint));
        }
        const HttpResponseReader& answer = m_call->answer();
        const int status = answer.status();
        if (status < 200 || status > 299) {
            QStringDecoder utf8(QStringDecoder::Utf8);
            QString body = utf8(answer.body());
            if (utf8.hasError())
                body.clear();
            return finish(
                std::unexpected(ClassifyError{ClassifyError::Kind::httpError, m_endpoint, status, body, {}, {}, {}}));
        }
        finish(PortClassifierClient::readAnswer(answer.body()));
    }

    void finish(const Outcome& outcome)
    {
        if (m_finished)
            return;
        m_finished = true;
        if (m_call)
            m_call->stop();
        m_answer.answer(outcome);
        classifyThread().jobs.remove(this);
        deleteLater();
    }

    const QUrl m_endpoint;
    const QByteArray m_body;
    const PortClassifierClient::Limits m_limits;
    const AnswerOnce<Outcome> m_answer;
    GatewayHttpCall* m_call = nullptr;
    bool m_finished = false;
};

} // namespace

PortClassifierClient::PortClassifierClient(const std::optional<QUrl>& endpoint, Limits limits)
    : m_endpoint(resolveEndpoint(endpoint))
    , m_limits(limits)
{
}

QUrl PortClassifierClient::resolveEndpoint(const std::optional<QUrl>& endpoint)
{
    if (endpoint)
        return *endpoint;
    // A variable that is set but blank still decides: its endpoint is a bare path, refused on use.
    if (qEnvironmentVariableIsSet("SONDREL_URL")) {
        const QString joined = qEnvironmentVariable("SONDREL_URL").trimmed() + QStringLiteral("/api/classify-ports");
        if (const QUrl url(joined, QUrl::StrictMode); url.isValid())
            return url;
    }
    return QUrl(QStringLiteral("http://127.0.0.1:8767/api/classify-ports"));
}

QByteArray PortClassifierClient::requestBody(const QList<DiscoveredService>& ports)
{
    QJsonArray sent;
    for (const DiscoveredService& port : ports) {
        QJsonObject object{{QStringLiteral("port"), port.port}};
        if (!port.proc.isEmpty())
            object.insert(QStringLiteral("proc"), port.proc);
        if (port.command)
            object.insert(QStringLiteral("command"), *port.command);
        if (port.user)
            object.insert(QStringLiteral("user"), *port.user);
        if (port.probe)
            object.insert(QStringLiteral("probe"), *port.probe);
        sent.append(object);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("ports"), sent}}).toJson(QJsonDocument::Compact);
}

namespace {

void cut(QString& text)
{
    text.truncate(TextRules::charactersEnd(text, PortClassifierClient::textLimit));
}

void cut(std::optional<QString>& text)
{
    if (text)
        cut(*text);
}

} // namespace

PortClassifierClient::Outcome PortClassifierClient::readAnswer(const QByteArray& body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return decodeFailed(QStringLiteral("the answer is not JSON (%1 at offset %2)")
                                .arg(parseError.errorString())
                                .arg(parseError.offset));
    std::optional<Response> response
        = Response::fromJson(document.isObject() ? QJsonValue(document.object()) : QJsonValue());
    if (response) {
        for (Classification& classification : response->classifications) {
            for (QString* text :
                 {&classification.kind, &classification.label, &classification.confidence, &classification.reasoning})
                cut(*text);
        }
        cut(response->backend);
        cut(response->error);
        cut(response->raw_preview);
    }
    if (!response)
        return decodeFailed(QStringLiteral("the answer is not a classification list whose entries each hold "
                                           "port, kind, label, confidence and reasoning"));
    if (response->classifications.isEmpty() && response->error)
        return std::unexpected(ClassifyError{ClassifyError::Kind::aiOutputUnparseable,
                                             {},
                                             0,
                                             {},
                                             {},
                                             *response->error,
                                             response->raw_preview.value_or(QString())});
    Classifications byPort;
    for (const Classification& classification : response->classifications)
        byPort.insert(classification.port, classification);
    return byPort;
}

QFuture<PortClassifierClient::Outcome> PortClassifierClient::classify(const QList<DiscoveredService>& ports) const
{
    // Qt would read a file: address from disk, and a bare path goes nowhere.
    const QString scheme = m_endpoint.scheme().toLower();
    if ((scheme != u"http" && scheme != u"https") || m_endpoint.host().isEmpty())
        return readyFuture(unreachable(m_endpoint));
    const AnswerOnce<Outcome> answer;
    const bool posted = classifyThread().post([endpoint = m_endpoint, body = requestBody(ports), limits = m_limits,
                                               answer] { (new ClassifyRun(endpoint, body, limits, answer))->start(); });
    if (!posted)
        answer.answer(unreachable(m_endpoint));
    return chain(answer.future()).onCanceled([endpoint = m_endpoint] { return unreachable(endpoint); });
}

QString description(const PortClassifierClient::ClassifyError& error)
{
    using Kind = PortClassifierClient::ClassifyError::Kind;
    switch (error.kind) {
    case Kind::sondrelUnreachable:
        return QStringLiteral("sondrel not reachable at %1 \u2014 is the LaunchAgent running?")
            .arg(error.endpoint.toString(QUrl::FullyEncoded));
    case Kind::httpError:
        return QStringLiteral("HTTP ") + QString::number(error.status) + QStringLiteral(": ")
            + error.body.first(TextRules::charactersEnd(error.body, 200));
    case Kind::decodeFailed:
        return QStringLiteral("decode failed: ") + error.detail;
    case Kind::aiOutputUnparseable:
        return QStringLiteral("Couldn't classify ports \u2014 ") + error.message
            + QStringLiteral(". Try Identify again in a moment.");
    }
    return {};
}

} // namespace kestrov
