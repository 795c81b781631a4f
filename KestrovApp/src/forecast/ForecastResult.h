#pragma once

#include "forecast/AvailabilityBucket.h"
#include "forecast/GPUForecast.h"
#include "forecast/LaunchRecommendation.h"

#include <QDateTime>
#include <QList>

namespace kestrov {

// The lab's GPU availability as one snapshot shows it.
struct ForecastResult {
    QList<GPUForecast> gpuForecasts{}; // servers in snapshot order, each server's GPUs in list order
    QList<AvailabilityBucket> availabilityStrip{}; // in time order
    LaunchRecommendation recommendation{};
    qint64 totalGPUs = 0;
    qint64 freeNow = 0;
    qint64 busyNow = 0;
    qint64 queueDepth = 0; // queued runs on any server, connected or not
    QDateTime generatedAt{};

    bool operator==(const ForecastResult&) const = default;
};

} // namespace kestrov
