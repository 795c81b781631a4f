#include "screens/dashboard/ThroughputFigures.h"

#include "design/tokens/ODColor.h"
#include "runs/TrainingSignal.h"
#include "text/NumberText.h"

#include <algorithm>
#include <iterator>

namespace kestrov::ThroughputFigures {

namespace {

bool isActive(const TrainingRun& run)
{
    return run.status == RunStatus::warmingUp || run.status == RunStatus::running || run.status == RunStatus::stalled;
}

// The first of the fastest: a later run takes over only when strictly faster.
std::optional<TrainingRun> fastest(const QList<TrainingRun>& runs)
{
    std::optional<TrainingRun> best;
    for (const TrainingRun& run : runs) {
        if (!best || run.throughput > best->throughput)
            best = run;
    }
    return best;
}

std::optional<double> sampleValue(const TrainingRun& run)
{
    if (run.throughput > 0)
        return run.throughput;
    if (!run.metrics.isEmpty())
        return run.metrics.last().throughput;
    return std::nullopt;
}

// Why a run has no chart yet: it is warming up, or it reports nothing to chart.
ODEmptyStateValue shortOfSamples(const TrainingRun& run)
{
    if (odHasTrainingSignal(run)) {
        return {QStringLiteral("Warming up"),
                QStringLiteral("Throughput trend will appear once ") + run.name
                    + QStringLiteral(" reports a few samples.")};
    }
    return {QStringLiteral("No active training runs"),
            run.name
                + QStringLiteral(" is using the GPU but has reported no training telemetry (loss, hyperparameters). "
                                 "Showing it as the closest active workload.")};
}

} // namespace

QList<TrainingRun> activeRuns(const AppSnapshot& snapshot)
{
    QList<TrainingRun> active;
    std::ranges::copy_if(snapshot.runs, std::back_inserter(active), isActive);
    return active;
}

std::optional<TrainingRun> topRun(const AppSnapshot& snapshot)
{
    const QList<TrainingRun> active = activeRuns(snapshot);
    QList<TrainingRun> signalled;
    std::ranges::copy_if(active, std::back_inserter(signalled), odHasTrainingSignal);
    if (!signalled.isEmpty())
        return fastest(signalled);
    if (!active.isEmpty())
        return fastest(active);
    if (!snapshot.runs.isEmpty())
        return snapshot.runs.first();
    return std::nullopt;
}

QList<double> series(const TrainingRun& run, const QList<AppSnapshot>& history)
{
    QList<double> values;
    for (const AppSnapshot& sample : history) {
        const auto it = std::ranges::find(sample.runs, run.id, &TrainingRun::id);
        if (it == sample.runs.end())
            continue;
        if (const std::optional<double> value = sampleValue(*it))
            values.append(*value);
    }
    return values;
}

Card card(const AppSnapshot& snapshot, const QList<AppSnapshot>& history)
{
    const std::optional<TrainingRun> run = topRun(snapshot);
    if (!run) {
        return {{QStringLiteral("Training Throughput"), std::nullopt, ODColor::teal},
                {},
                ODEmptyStateValue{QStringLiteral("No active runs"),
                                  QStringLiteral("Throughput will chart here once a run starts.")}};
    }
    ODEyebrowValue eyebrow{QStringLiteral("Training Throughput · ") + run->name,
                           fixedDecimalText(run->throughput, 0) + QStringLiteral(" samples/s"), ODColor::cyan};
    QList<double> values = series(*run, history);
    if (values.size() >= 2)
        return {std::move(eyebrow), std::move(values), std::nullopt};
    return {std::move(eyebrow), std::move(values), shortOfSamples(*run)};
}

} // namespace kestrov::ThroughputFigures
