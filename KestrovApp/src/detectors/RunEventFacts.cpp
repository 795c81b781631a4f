#include "detectors/RunEventFacts.h"

#include "text/TextRules.h"

namespace kestrov::RunEventFacts {

// Empty pieces are dropped before trimming, so a name that starts with white space and a dot has an
// empty owner rather than the next piece.
std::optional<QString> owner(const QString& runName)
{
    const QList<QStringView> pieces = QStringView(runName).split(QChar(0x00B7), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    return TextRules::trimmed(pieces.first()).toString();
}

bool isActive(RunStatus status)
{
    return status == RunStatus::warmingUp || status == RunStatus::running;
}

QString lastCharacters(const QString& text, qsizetype count)
{
    return text.mid(TextRules::lastCharactersStart(text, count));
}

LabDanthEventValue optionalDouble(const std::optional<double>& value)
{
    return value ? LabDanthEventValue::fromDouble(*value) : LabDanthEventValue::null();
}

QMap<QString, LabDanthEventValue> runContext(const TrainingRun& run)
{
    LabDanthEventValue::Object hyperparameters;
    for (auto it = run.hyperparameters.cbegin(); it != run.hyperparameters.cend(); ++it)
        hyperparameters.insert(it.key(), LabDanthEventValue::fromString(it.value()));
    return {
        {QStringLiteral("gpuUtilization"), LabDanthEventValue::fromDouble(run.gpuUtilization)},
        {QStringLiteral("vramUsedGB"), LabDanthEventValue::fromDouble(run.vramUsedGB)},
        {QStringLiteral("vramTotalGB"), LabDanthEventValue::fromDouble(run.vramTotalGB)},
        {QStringLiteral("powerDrawW"), LabDanthEventValue::fromDouble(run.powerDrawW)},
        {QStringLiteral("throughput"), LabDanthEventValue::fromDouble(run.throughput)},
        {QStringLiteral("framework"), LabDanthEventValue::fromString(run.framework)},
        {QStringLiteral("hyperparameters"), LabDanthEventValue::fromObject(std::move(hyperparameters))},
    };
}

LabDanthEvent runEvent(LabDanthEventKind kind,
                       LabDanthSeverity severity,
                       const TrainingRun& run,
                       const QDateTime& now,
                       QString title,
                       QString summary)
{
    LabDanthEvent event;
    event.id = QUuid::createUuid();
    event.kind = kind;
    event.severity = severity;
    event.serverName = run.serverName;
    event.runID = run.id;
    event.runName = run.name;
    event.owner = owner(run.name);
    event.timestamp = now;
    event.title = std::move(title);
    event.summary = std::move(summary);
    return event;
}

QString titled(const QString& label, const QString& runName)
{
    return label + QStringLiteral(" \u00B7 ") + runName;
}

} // namespace kestrov::RunEventFacts
