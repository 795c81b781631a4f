#pragma once

#include <QDateTime>

namespace kestrov {

// One slot of the availability strip: how much of the lab's GPU time in it current runs still take.
struct AvailabilityBucket {
    qint64 id = 0; // position; 0 starts now
    QDateTime bucketStart{};
    QDateTime bucketEnd{};
    double busyFraction = 0; // 0 to 1

    double freeFraction() const { return 1 - busyFraction; }

    bool operator==(const AvailabilityBucket&) const = default;
};

} // namespace kestrov
