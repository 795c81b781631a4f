#include "store/LossCurves.h"

#include "model/LossPointStep.h"

#include <QHash>
#include <QUuid>

#include <algorithm>
#include <limits>

namespace kestrov::LossCurves {

namespace {

// Whether `fresh` reads the point `kept` again: the same step, whatever its value now (a pass may have read the line
// while it was written, or a progress bar redraws its step), or for points whose step the log never said, the same
// loss.
bool samePoint(const TrainingMetric& kept, const TrainingMetric& fresh)
{
    const bool printed = LossPointStep::isPrinted(kept);
    if (printed != LossPointStep::isPrinted(fresh))
        return false;
    return printed ? kept.step == fresh.step : kept.loss == fresh.loss;
}

// How many of the fresh points read again the end of the kept ones: the longest such end.
qsizetype overlap(const QList<TrainingMetric>& kept, const QList<TrainingMetric>& fresh)
{
    for (qsizetype length = std::min(kept.size(), fresh.size()); length > 0; --length) {
        if (std::equal(kept.cend() - length, kept.cend(), fresh.cbegin(), samePoint))
            return length;
    }
    return 0;
}

} // namespace

QList<TrainingMetric> joined(const QList<TrainingMetric>& kept, QList<TrainingMetric> fresh)
{
    QList<TrainingMetric> series = kept.first(kept.size() - overlap(kept, fresh));
    // Points without a step are numbered on from the last such point kept, so that the ones read again keep their
    // numbers.
    const auto stepless = [](const TrainingMetric& point) { return !LossPointStep::isPrinted(point); };
    const auto lastStepless = std::ranges::find_if(series.crbegin(), series.crend(), stepless);
    qint64 number = lastStepless == series.crend() ? 0 : LossPointStep::number(*lastStepless);
    for (TrainingMetric& point : fresh) {
        if (!stepless(point))
            continue;
        if (number < std::numeric_limits<qint64>::max())
            ++number;
        point.step = LossPointStep::ofNumber(number);
    }
    series.append(std::move(fresh));
    if (series.size() > pointsKept)
        series.remove(0, series.size() - pointsKept);
    return series;
}

AppSnapshot carried(const AppSnapshot& previous, AppSnapshot collected)
{
    QHash<QUuid, const TrainingRun*> before;
    for (const TrainingRun& run : previous.runs) {
        if (run.currentLoss && !run.metrics.isEmpty())
            before.insert(run.id, &run);
    }
    if (before.isEmpty())
        return collected;
    for (TrainingRun& run : collected.runs) {
        if (!run.currentLoss || run.metrics.isEmpty())
            continue;
        if (const TrainingRun* earlier = before.value(run.id))
            run.metrics = joined(earlier->metrics, std::move(run.metrics));
    }
    return collected;
}

} // namespace kestrov::LossCurves
