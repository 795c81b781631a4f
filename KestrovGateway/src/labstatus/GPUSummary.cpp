#include "labstatus/GPUSummary.h"

#include "text/CheckedNumber.h"

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

qint64 roundedMean(double sum, qsizetype count)
{
    return checkedInt64(std::round(sum / static_cast<double>(count)), 0);
}

} // namespace

std::optional<GPUSummary> GPUSummary::of(const QList<QuarnStatus::GPU>& gpus)
{
    if (gpus.isEmpty())
        return std::nullopt;
    double utilization = 0;
    double memory = 0;
    qint64 hottest = gpus.first().tempC;
    for (const QuarnStatus::GPU& gpu : gpus) {
        utilization += static_cast<double>(gpu.utilPct);
        memory += gpu.memPctUsed();
        hottest = std::max(hottest, gpu.tempC);
    }
    return GPUSummary{roundedMean(utilization, gpus.size()), roundedMean(memory, gpus.size()), hottest};
}

} // namespace kestrov
