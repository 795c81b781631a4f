#include "model/GPUTotals.h"

namespace kestrov {

GPUTotals GPUTotals::of(const QList<GPUStat>& gpus)
{
    GPUTotals totals;
    for (const GPUStat& gpu : gpus)
        totals.add(gpu);
    return totals;
}

void GPUTotals::add(const GPUStat& gpu)
{
    ++count;
    utilizationPercent += gpu.utilizationPercent;
    memoryUsedMB += gpu.memoryUsedMB;
    memoryTotalMB += gpu.memoryTotalMB;
    powerDrawW += gpu.powerDrawW;
}

double GPUTotals::meanUtilizationPercent() const
{
    return count == 0 ? 0.0 : utilizationPercent / static_cast<double>(count);
}

} // namespace kestrov
