#include "fairshare/NudgeSuggestion.h"

#include "text/CheckedNumber.h"
#include "text/NumberText.h"

#include <cmath>

namespace kestrov {

namespace {

constexpr double nudgeSharePercent = 50.0;

} // namespace

std::optional<NudgeSuggestion> NudgeSuggestion::propose(const FairnessMetrics& metrics)
{
    if (!metrics.topConsumer || !(metrics.topConsumerPercent >= nudgeSharePercent) || metrics.ranked.size() < 2)
        return std::nullopt;
    NudgeSuggestion nudge;
    nudge.targetUsername = *metrics.topConsumer;
    nudge.gpuHours7d = metrics.ranked.first().gpuHours7d;
    nudge.sharePercent = checkedInt64(std::round(metrics.topConsumerPercent), 0);
    nudge.message = QStringLiteral("notify ") + nudge.targetUsername + QStringLiteral(": ")
        + QString::number(nudge.sharePercent) + QStringLiteral("% of GPU-hours this week (")
        + fixedDecimalText(nudge.gpuHours7d, 1)
        + QStringLiteral("h / 7d). Consider suggesting they pause a queued run or reduce batch concurrency to free "
                         "capacity.");
    return nudge;
}

} // namespace kestrov
