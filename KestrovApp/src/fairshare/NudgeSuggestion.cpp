#include "fairshare/NudgeSuggestion.h"

#include "text/CheckedNumber.h"
#include "text/NumberText.h"

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

constexpr double nudgeSharePercent = 50.0;

void setFigures(NudgeSuggestion& nudge, double gpuHours7d, double sharePercent)
{
    nudge.gpuHours7d = gpuHours7d;
    nudge.sharePercent = checkedInt64(std::round(sharePercent), 0);
    nudge.message = QStringLiteral("notify ") + nudge.targetUsername + QStringLiteral(": ")
        + QString::number(nudge.sharePercent) + QStringLiteral("% of GPU-hours this week (")
        + fixedDecimalText(nudge.gpuHours7d, 1)
        + QStringLiteral("h / 7d). Consider suggesting they pause a queued run or reduce batch concurrency to free "
                         "capacity.");
}

} // namespace

std::optional<NudgeSuggestion> NudgeSuggestion::propose(const FairnessMetrics& metrics)
{
    if (!metrics.topConsumer || !(metrics.topConsumerPercent >= nudgeSharePercent) || metrics.ranked.size() < 2)
        return std::nullopt;
    NudgeSuggestion nudge;
    nudge.targetUsername = *metrics.topConsumer;
    setFigures(nudge, metrics.ranked.first().gpuHours7d, metrics.topConsumerPercent);
    return nudge;
}

NudgeSuggestion NudgeSuggestion::following(const FairnessMetrics& metrics) const
{
    NudgeSuggestion nudge = *this;
    const auto user = std::ranges::find(metrics.ranked, targetUsername, &FairnessMetrics::Ranked::username);
    if (user == metrics.ranked.end()) {
        setFigures(nudge, 0, 0);
        return nudge;
    }
    // The share scales the leader's, so that the leader's own is exactly the metrics' figure.
    const double leader = metrics.ranked.first().gpuHours7d;
    setFigures(nudge, user->gpuHours7d, user->gpuHours7d / leader * metrics.topConsumerPercent);
    return nudge;
}

} // namespace kestrov
