#include "store/LossCurves.h"

#include <QHash>
#include <QUuid>

#include <algorithm>

namespace kestrov::LossCurves {

namespace {

// How many of the fresh points read again the end of the kept ones.
qsizetype overlap(const QList<TrainingMetric>& kept, const QList<TrainingMetric>& fresh)
{
    const auto sameLoss = [](const TrainingMetric& a, const TrainingMetric& b) { return a.loss == b.loss; };
    for (qsizetype length = std::min(kept.size(), fresh.size()); length > 0; --length) {
        if (std::equal(kept.cend() - length, kept.cend(), fresh.cbegin(), sameLoss))
            return length;
    }
    return 0;
}

} // namespace

QList<TrainingMetric> joined(const QList<TrainingMetric>& kept, QList<TrainingMetric> fresh)
{
    QList<TrainingMetric> series = kept.first(kept.size() - overlap(kept, fresh));
    if (!series.isEmpty() && !fresh.isEmpty() && fresh.first().step <= series.last().step) {
        const qint64 shift = series.last().step - fresh.first().step + 1;
        for (TrainingMetric& point : fresh)
            point.step += shift;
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
