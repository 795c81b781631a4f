#include "triage/chat/InsightError.h"

#include "triage/http/BearerJsonCall.h"

namespace kestrov {

QString description(const InsightError& error)
{
    switch (error.kind) {
    case InsightError::Kind::http:
        return httpStatusText(u"OpenRouter API", error.status, error.body);
    case InsightError::Kind::missingAPIKey:
        return QStringLiteral(
            "OpenRouter API key is not set. Add it in Settings or your environment (OPENROUTER_API_KEY).");
    case InsightError::Kind::decode:
        return QStringLiteral("Couldn't parse the OpenRouter response.");
    }
    return {};
}

QString description(const JsonSyntaxError& error)
{
    return error.message;
}

QString description(const InsightFailure& failure)
{
    return std::visit([](const auto& e) { return description(e); }, failure);
}

} // namespace kestrov
