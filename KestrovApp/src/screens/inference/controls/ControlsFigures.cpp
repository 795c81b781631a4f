#include "screens/inference/controls/ControlsFigures.h"

#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"
#include "screens/inference/InferencePageFigures.h"
#include "text/CheckedNumber.h"
#include "text/NumberText.h"

namespace kestrov::ControlsFigures {

namespace {

bool present(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

} // namespace

bool isRunning(const std::optional<ModelManager>& manager)
{
    return manager && manager->running;
}

bool isBusy(bool actionInFlight, const QSet<QString>& inFlight, const QString& serverName)
{
    return actionInFlight || inFlight.contains(serverName);
}

ODVLLMHeader header(const ServerConfig& server, const std::optional<ModelManager>& manager)
{
    const bool running = isRunning(manager);
    return {QStringLiteral("vLLM Inference Server"),
            server.name + QStringLiteral(" · ") + server.host,
            running,
            running ? QStringLiteral("RUNNING") : QStringLiteral("STOPPED"),
            running ? ODColor::green : ODColor::textDim,
            running ? QStringLiteral("stop") : QStringLiteral("start"),
            running ? ODColor::red : ODColor::teal};
}

std::optional<QString> stateNote(const std::optional<ModelManager>& manager)
{
    if (!manager)
        return std::nullopt;
    if (manager->running && present(manager->model))
        return QStringLiteral("serving ") + *manager->model;
    if (present(manager->configuredModel))
        return QStringLiteral("configured ") + *manager->configuredModel + QStringLiteral(" · not running");
    if (present(manager->tierReason))
        return *manager->tierReason;
    return std::nullopt;
}

QList<ODRegistryRow> registryRows(const std::optional<ModelManager>& manager, bool busy)
{
    // Without a selection no profile is marked, whatever its number: 0 is a profile like any other.
    const bool chosen = manager && manager->selectedProfile.has_value();
    const qint64 selected = chosen ? *manager->selectedProfile : 0;
    const qreal opacity = busy ? busyOpacity : 1;
    QList<ODRegistryRow> rows{{std::nullopt, QStringLiteral("wand.and.stars"), ODColor::teal, QStringLiteral("Auto"),
                               std::nullopt, std::nullopt, true, !chosen, !busy, opacity}};
    if (!manager)
        return rows;
    for (const ModelManager::Available& entry : manager->available) {
        const ODModelFamily family = InferencePageFigures::odModelFamily(entry.label + u' ' + entry.model);
        rows.append({entry.profile, family.icon, family.tint, entry.label, entry.precision,
                     QString::number(entry.gpus) + QStringLiteral(" GPU"), entry.downloaded,
                     chosen && selected == entry.profile, !busy && entry.downloaded,
                     busy                   ? busyOpacity
                         : entry.downloaded ? 1.0
                                            : notDownloadedOpacity});
    }
    return rows;
}

qreal registryEstimate(qsizetype profileCount)
{
    return qreal(profileCount + 1) * rowHeightEstimate;
}

bool registryScrolls(qsizetype profileCount)
{
    return registryEstimate(profileCount) > registryBoxHeight;
}

ODVLLMFootnote footnote(const std::optional<ODInferenceResultLine>& lastResult,
                        const std::optional<ModelManager>& manager)
{
    if (lastResult)
        return {ODVLLMFootnote::Kind::result, lastResult->text,
                lastResult->isError ? QStringLiteral("xmark.circle.fill") : QStringLiteral("checkmark.circle.fill"),
                lastResult->isError ? ODColor::red : ODColor::tealSoft};
    if (const std::optional<QString> note = stateNote(manager))
        return {ODVLLMFootnote::Kind::note, *note, {}, ODColor::tealSoft};
    return {};
}

ControlLook buttonLook(const QColor& tint, bool prominent)
{
    if (prominent)
        return {tint, ODColor::withOpacity(tint, 0.1), ODColor::withOpacity(tint, 0.4), 1};
    return {ODColor::textTertiary, Qt::transparent, ODColor::hairline, 1};
}

QString temperatureText(double value)
{
    // Rounded as printf rounds, but only for a value that has a whole number at all.
    if (!checkedInt64(value))
        return QStringLiteral("—");
    return fixedDecimalText(value, 0) + QStringLiteral("°C");
}

QString percentText(double value)
{
    if (!checkedInt64(value))
        return QStringLiteral("—");
    return wholeNumberText(value) + u'%';
}

const QList<ODThreshold>& thresholds()
{
    static const QList<ODThreshold> all{
        {PreferenceKey::thresholdGPUTempC, QStringLiteral("GPU temperature"), 82, 40, 100, &temperatureText},
        {PreferenceKey::thresholdUtilFloorPercent, QStringLiteral("Utilization floor"), 15, 0, 100, &percentText},
        {PreferenceKey::thresholdVRAMCeilingPercent, QStringLiteral("VRAM ceiling"), 92, 0, 100, &percentText},
    };
    return all;
}

} // namespace kestrov::ControlsFigures
