#include "triage/chat/AnthropicClient.h"

#include "concurrent/Chain.h"
#include "concurrent/ReadyFuture.h"
#include "triage/http/BearerJsonCall.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

namespace kestrov {

namespace {

constexpr double requestTimeoutSeconds = 30.0;

QMutex installedSourcesMutex;
OpenRouterKeySources installedSources;

OpenRouterKeySources installedKeySources()
{
    const QMutexLocker lock(&installedSourcesMutex);
    return installedSources;
}

QJsonObject message(const char* role, const QString& content)
{
    return {{QStringLiteral("role"), QLatin1StringView(role)}, {QStringLiteral("content"), content}};
}

// choices[0].message.content of a 200 body.
std::expected<QString, InsightFailure> replyContent(const QByteArray& body)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return std::unexpected(JsonSyntaxError{parseError.errorString()});
    const QJsonArray choices = document.object().value(QLatin1StringView("choices")).toArray();
    if (choices.isEmpty() || !std::ranges::all_of(choices, [](const QJsonValue& c) { return c.isObject(); }))
        return std::unexpected(InsightError::decode());
    const QJsonValue content
        = choices.first().toObject().value(QLatin1StringView("message")).toObject().value(QLatin1StringView("content"));
    if (!content.isString())
        return std::unexpected(InsightError::decode());
    return content.toString();
}

InsightFailure failureOf(const BearerCallFailure& failure)
{
    switch (failure.kind) {
    case BearerCallFailure::Kind::transport:
        return failure.transport;
    case BearerCallFailure::Kind::notHTTP:
        return InsightError::decode();
    case BearerCallFailure::Kind::status:
        return InsightError::http(failure.status, failure.body);
    }
    return InsightError::decode();
}

} // namespace

QUrl AnthropicClient::defaultEndpoint()
{
    return QUrl(QStringLiteral("https://openrouter.ai/api/v1/chat/completions"));
}

AnthropicClient::AnthropicClient()
    : m_endpoint(defaultEndpoint())
    , m_clock(systemClock())
{
}

AnthropicClient::AnthropicClient(QUrl endpoint, OpenRouterKeySources keys, Clock clock)
    : m_endpoint(std::move(endpoint))
    , m_keys(std::move(keys))
    , m_clock(std::move(clock))
{
}

AnthropicClient& AnthropicClient::shared()
{
    static auto* const instance = new AnthropicClient;
    return *instance;
}

void AnthropicClient::setKeySources(OpenRouterKeySources sources)
{
    const QMutexLocker lock(&installedSourcesMutex);
    installedSources = std::move(sources);
}

QFuture<std::optional<QString>> AnthropicClient::apiKey()
{
    return OpenRouterKey::lookUp(installedKeySources());
}

QFuture<InsightResult>
AnthropicClient::complete(const QString& system, const QString& user, const QString& model, int maxTokens) const
{
    const QJsonObject body{
        {QStringLiteral("model"), model},
        {QStringLiteral("max_tokens"), maxTokens},
        {QStringLiteral("messages"), QJsonArray{message("system", system), message("user", user)}},
    };
    const auto send = [endpoint = m_endpoint, body, model, clock = m_clock](const std::optional<QString>& key) {
        if (!key)
            return readyFuture(InsightResult(std::unexpected(InsightError::missingAPIKey())));
        return chain(postJsonWithBearer(endpoint, *key, body, requestTimeoutSeconds, {{"X-Title", "ORIV Danth"}}))
            .then(QtFuture::Launch::Sync,
                  [model, clock](const BearerCallResult& answer) -> InsightResult {
                      if (!answer)
                          return std::unexpected(failureOf(answer.error()));
                      auto content = replyContent(*answer);
                      if (!content)
                          return std::unexpected(content.error());
                      return AnthropicInsight{*content, model, clock()};
                  })
            .future();
    };
    return chain(OpenRouterKey::lookUp(m_keys.value_or(installedKeySources())))
        .then(QtFuture::Launch::Sync, send)
        .unwrap();
}

} // namespace kestrov
