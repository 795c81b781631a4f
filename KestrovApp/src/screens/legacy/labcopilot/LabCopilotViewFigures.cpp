#include "screens/legacy/labcopilot/LabCopilotViewFigures.h"

#include "design/tokens/SystemPalette.h"
#include "text/TextRules.h"

#include <QLocale>

namespace kestrov::LabCopilotViewFigures {

QStringList suggestedPrompts()
{
    return {QStringLiteral("Who's hogging GPU 2?"), QStringLiteral("Any idle jobs over 6 hours?"),
            QStringLiteral("Summarize the lab today"), QStringLiteral("What's running on quarn right now?"),
            QStringLiteral("Which GPU has the most free VRAM?")};
}

QStringView trimmedInput(QStringView input)
{
    return TextRules::trimmedSpacesAndTabs(input);
}

bool canSend(QStringView input, bool streaming)
{
    return !streaming && !trimmedInput(input).isEmpty();
}

QString shortModelName(const QString& model)
{
    QString name = model;
    name.remove(QStringLiteral("claude-quarn-"));
    name.remove(QStringLiteral("claude-"));
    return name;
}

Badge badge(const LabCopilotService::GatewayStatus& status)
{
    using State = LabCopilotService::GatewayStatus::State;
    switch (status.state) {
    case State::unknown:
        return {Badge::Mark::spinner, {}, QStringLiteral("Connecting…"), SystemPalette::secondaryLabel, {}};
    case State::reachable:
        return {Badge::Mark::dot, SystemPalette::green, shortModelName(status.model), SystemPalette::secondaryLabel,
                QStringLiteral("Gateway reachable — model: ") + status.model};
    case State::unreachable:
        break;
    }
    return {Badge::Mark::dot, SystemPalette::orange, QStringLiteral("Gateway offline"), SystemPalette::orange,
            QStringLiteral("LiteLLM gateway unreachable at :4000. Queries will fail gracefully.")};
}

SendButton sendButton(bool canSend, bool streaming)
{
    return {streaming ? QStringLiteral("stop.circle.fill") : QStringLiteral("arrow.up.circle.fill"),
            canSend ? SystemPalette::purple : SystemPalette::secondaryLabel, canSend || streaming,
            streaming ? QStringLiteral("Stop (not yet supported — query will complete)") : QStringLiteral("Send")};
}

KindLook kindLook(const CopilotAction::Kind& kind)
{
    if (std::holds_alternative<CopilotAction::KillProcess>(kind))
        return {QStringLiteral("xmark.circle.fill"), SystemPalette::red};
    if (std::holds_alternative<CopilotAction::StartVLLM>(kind))
        return {QStringLiteral("play.circle.fill"), SystemPalette::green};
    if (std::holds_alternative<CopilotAction::StopVLLM>(kind))
        return {QStringLiteral("stop.circle.fill"), SystemPalette::orange};
    return {QStringLiteral("bell.badge.fill"), SystemPalette::blue};
}

QList<CopilotAction> shownCards(const QList<CopilotAction>& pending)
{
    QList<CopilotAction> shown;
    for (const CopilotAction& action : pending) {
        if (!action.executed)
            shown.append(action);
    }
    return shown;
}

QString timeText(const QDateTime& timestamp)
{
    return QLocale::c().toString(timestamp.toLocalTime(), QStringLiteral("HH:mm"));
}

} // namespace kestrov::LabCopilotViewFigures
