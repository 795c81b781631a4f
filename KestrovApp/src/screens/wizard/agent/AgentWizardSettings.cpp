#include "screens/wizard/agent/AgentWizardSettings.h"

namespace kestrov {

namespace {

QString rangeMessage(const char* subject, AgentWizardSettings::Range range)
{
    return QStringLiteral("%1 must be between %2 and %3.")
        .arg(QLatin1StringView(subject))
        .arg(range.low)
        .arg(range.high);
}

} // namespace

std::optional<AgentCapability> JsonCodec<AgentCapability>::read(const QJsonValue& value, const JsonContext&)
{
    const std::optional<qint64> raw = readWholeNumber(value);
    if (!raw)
        return std::nullopt;
    return AgentCapability(*raw);
}

AgentWizardSettings AgentWizardSettings::normalized() const
{
    return {capabilities, portRange.clamp(port), processLimitRange.clamp(processLimit),
            summaryDaysRange.clamp(summaryDays)};
}

QStringList AgentWizardSettings::validationMessages() const
{
    QStringList messages;
    if (capabilities.isEmpty())
        messages.append(QStringLiteral("Select at least one exposed capability."));
    if (!portRange.contains(port))
        messages.append(rangeMessage("Port", portRange));
    if (!processLimitRange.contains(processLimit))
        messages.append(rangeMessage("Process limit", processLimitRange));
    if (!summaryDaysRange.contains(summaryDays))
        messages.append(rangeMessage("Summary days", summaryDaysRange));
    return messages;
}

} // namespace kestrov
