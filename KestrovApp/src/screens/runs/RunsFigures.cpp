#include "screens/runs/RunsFigures.h"

#include "design/tokens/ODColor.h"
#include "runs/TrainingSignal.h"
#include "screens/runs/ODRunStats.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace kestrov {

size_t qHash(const ODRunKey& key, size_t seed)
{
    return qHashMulti(seed, key.serverName, key.name);
}

QString ODRunTileFigures::identity() const
{
    QString id = key.serverName + QChar(31) + key.name;
    if (occurrence > 0)
        id += u'#' + QString::number(occurrence + 1);
    return id;
}

namespace RunsFigures {

ODRunStatusLook statusLook(RunStatus status)
{
    switch (status) {
    case RunStatus::queued:
        return {QStringLiteral("Queued"), QStringLiteral("QUEUED"), ODColor::amber};
    case RunStatus::warmingUp:
        return {QStringLiteral("Warming Up"), QStringLiteral("WARMING UP"), ODColor::amber};
    case RunStatus::running:
        return {QStringLiteral("Running"), QStringLiteral("RUNNING"), ODColor::green};
    case RunStatus::stalled:
        return {QStringLiteral("Stalled"), QStringLiteral("STALLED"), ODColor::red};
    case RunStatus::failed:
        return {QStringLiteral("Failed"), QStringLiteral("FAILED"), ODColor::red};
    case RunStatus::completed:
        return {QStringLiteral("Completed"), QStringLiteral("COMPLETED"), ODColor::textTertiary};
    case RunStatus::idle:
        return {QStringLiteral("Idle"), QStringLiteral("IDLE"), ODColor::textDim};
    }
    return {QStringLiteral("Idle"), QStringLiteral("IDLE"), ODColor::textDim};
}

bool isActive(RunStatus status)
{
    return status == RunStatus::warmingUp || status == RunStatus::running || status == RunStatus::stalled;
}

QList<TrainingRun> displayOrder(const QList<TrainingRun>& runs)
{
    QList<TrainingRun> ordered = runs;
    std::ranges::stable_sort(ordered, [](const TrainingRun& a, const TrainingRun& b) {
        const bool activeA = isActive(a.status);
        const bool activeB = isActive(b.status);
        if (activeA != activeB)
            return activeA;
        return a.startedAt > b.startedAt;
    });
    return ordered;
}

QHash<ODRunKey, QList<double>> utilizationSeries(const QList<AppSnapshot>& history)
{
    QHash<ODRunKey, QList<double>> series;
    for (const AppSnapshot& sample : history) {
        QSet<ODRunKey> seen;
        for (const TrainingRun& run : sample.runs) {
            const ODRunKey key = ODRunKey::of(run);
            if (seen.contains(key))
                continue;
            seen.insert(key);
            series[key].append(run.gpuUtilization);
        }
    }
    return series;
}

std::optional<QString> subtitle(qsizetype runCount)
{
    if (runCount <= 0)
        return std::nullopt;
    if (runCount == 1)
        return QStringLiteral("1 workload");
    return QString::number(runCount) + QStringLiteral(" workloads");
}

QString meta(const TrainingRun& run)
{
    QStringList parts{run.serverName, run.framework};
    if (run.datasetName)
        parts.append(*run.datasetName);
    return parts.join(QStringLiteral(" · "));
}

QList<ODRunStatCell> tileStats(const TrainingRun& run, const QDateTime& now)
{
    if (odHasTrainingSignal(run))
        return {ODRunStats::loss(run), ODRunStats::samplesPerSecond(run), ODRunStats::eta(run)};
    return {ODRunStats::gpu(run, QStringLiteral("GPU")), ODRunStats::vram(run), ODRunStats::power(run),
            ODRunStats::uptime(run, now)};
}

ODRunSparkline sparkline(const TrainingRun& run, const QList<double>& utilSeries)
{
    if (odHasTrainingSignal(run)) {
        QList<double> losses;
        losses.reserve(run.metrics.size());
        for (const TrainingMetric& metric : run.metrics)
            losses.append(metric.loss);
        if (losses.size() >= 2)
            return {ODRunSparkKind::loss, std::move(losses), ODColor::cyan, 0.08, std::nullopt, {}};
        return {ODRunSparkKind::noMetrics, {}, ODColor::textDim, 0, std::nullopt, QStringLiteral("no metrics yet")};
    }
    if (utilSeries.size() >= 2)
        return {ODRunSparkKind::utilization, utilSeries, ODColor::amber, 0.10, std::pair(0.0, 100.0), {}};
    return {ODRunSparkKind::gatheringUtil, {}, ODColor::textDim, 0, std::nullopt, QStringLiteral("gathering util…")};
}

qreal barFillWidth(double utilization, qreal width)
{
    const double share = utilization / 100;
    qreal fill = 0;
    if (share > 1)
        fill = width;
    else if (share > 0)
        fill = width * share;
    return std::max(fill, barSliver);
}

ODRunTileFigures tile(const TrainingRun& run, const QList<double>& utilSeries, const QDateTime& now)
{
    ODRunTileFigures figures;
    figures.key = ODRunKey::of(run);
    figures.name = run.name;
    figures.status = statusLook(run.status);
    figures.meta = meta(run);
    figures.sparkline = sparkline(run, utilSeries);
    figures.stats = tileStats(run, now);
    figures.utilization = run.gpuUtilization;
    figures.toolTip = QStringLiteral("Open ") + run.name + QStringLiteral(" detail");
    return figures;
}

ODRunsFigures make(const ODStageContext& context, const QDateTime& now)
{
    ODRunsFigures figures;
    figures.subtitle = subtitle(context.snapshot.runs.size());
    const QHash<ODRunKey, QList<double>> series = utilizationSeries(context.history);
    QHash<ODRunKey, int> occurrences;
    for (const TrainingRun& run : displayOrder(context.snapshot.runs)) {
        const ODRunKey key = ODRunKey::of(run);
        ODRunTileFigures shown = tile(run, series.value(key), now);
        shown.occurrence = occurrences[key]++;
        figures.tiles.append(std::move(shown));
    }
    return figures;
}

std::optional<TrainingRun> run(const AppSnapshot& snapshot, const ODRunKey& key)
{
    const auto found = std::ranges::find(snapshot.runs, key, &ODRunKey::of);
    return found == snapshot.runs.end() ? std::nullopt : std::optional(*found);
}

} // namespace RunsFigures

} // namespace kestrov
