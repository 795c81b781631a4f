#pragma once

#include <QtGlobal>

namespace kestrov {

// The tuning of one availability forecast.
struct ForecastConfig {
    double avgJobSeconds = 14400; // the assumed length of a job whose run reports no ETA above 0
    qint64 stripBuckets = 48; // buckets of the availability strip
    double horizonSeconds = 86400; // the span the strip covers, from now

    // Four-hour jobs and a 24-hour strip of half-hour buckets.
    static ForecastConfig defaults() { return {}; }

    bool operator==(const ForecastConfig&) const = default;
};

} // namespace kestrov
