#include "agent/AgentTransportError.h"

#include "text/TextRules.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace kestrov {

namespace {

constexpr qsizetype summaryLength = 120;

} // namespace

QString AgentTransportError::summarize(QStringView body)
{
    const QString trimmed = TextRules::trimmed(body).toString();
    if (trimmed.isEmpty())
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(trimmed.toUtf8());
    if (document.isObject()) {
        if (const QJsonValue error = document.object().value(QLatin1StringView("error")); error.isString())
            return error.toString();
    }
    const qsizetype end = TextRules::charactersEnd(trimmed, summaryLength);
    return end < trimmed.size() ? trimmed.first(end) + QChar(0x2026) : trimmed;
}

QString description(const AgentTransportError& error)
{
    switch (error.kind) {
    case AgentTransportError::Kind::forbidden: {
        const QString summary = AgentTransportError::summarize(error.body);
        if (summary.isEmpty())
            return QStringLiteral("agent refused: not authorized");
        return QStringLiteral("agent refused: not authorized (") + summary + u')';
    }
    case AgentTransportError::Kind::httpStatus:
        return QStringLiteral("agent returned HTTP ") + QString::number(error.status);
    case AgentTransportError::Kind::notReady:
        return QStringLiteral("agent not ready: no telemetry snapshot collected yet");
    case AgentTransportError::Kind::malformedResponse:
        return QStringLiteral("agent returned a response that could not be decoded");
    case AgentTransportError::Kind::unreachable:
        return QStringLiteral("agent unreachable");
    }
    return {};
}

} // namespace kestrov
