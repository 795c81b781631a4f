#include "fairshare/FairnessMetrics.h"

#include <algorithm>
#include <cmath>

namespace kestrov {

FairnessMetrics FairnessMetrics::from(const QList<FairShareEntry>& entries)
{
    FairnessMetrics metrics;
    double total = 0;
    for (const FairShareEntry& entry : entries) {
        if (entry.gpuHours7d > 0) {
            metrics.ranked.append({entry.username, entry.gpuHours7d, entry.gpuHoursTotal});
            total += entry.gpuHours7d;
        }
    }
    if (metrics.ranked.isEmpty())
        return empty();
    std::ranges::stable_sort(metrics.ranked, std::ranges::greater{}, &Ranked::gpuHours7d);

    metrics.equalShareHours = total / double(metrics.ranked.size());
    double spread = 0;
    for (const Ranked& user : metrics.ranked)
        spread += std::abs(user.gpuHours7d - metrics.equalShareHours);
    metrics.inequityScore = total > 0 ? std::min(spread / (2 * total), 1.0) : 0;
    metrics.topConsumer = metrics.ranked.first().username;
    metrics.topConsumerPercent = total > 0 ? metrics.ranked.first().gpuHours7d / total * 100 : 0;
    return metrics;
}

} // namespace kestrov
