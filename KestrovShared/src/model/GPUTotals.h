#pragma once

#include "model/GPUStat.h"

#include <QList>

namespace kestrov {

// Sums over a list of GPUs, in the units of GPUStat, added up in list order: the one place the
// snapshot, the training runs and the sample data total their GPUs.
struct GPUTotals {
    qint64 count = 0;
    double utilizationPercent = 0; // summed, not averaged
    double memoryUsedMB = 0;
    double memoryTotalMB = 0;
    double powerDrawW = 0;

    static GPUTotals of(const QList<GPUStat>& gpus);

    void add(const GPUStat& gpu);

    // The mean utilisation in percent; 0 without GPUs.
    double meanUtilizationPercent() const;

    bool operator==(const GPUTotals&) const = default;
};

} // namespace kestrov
