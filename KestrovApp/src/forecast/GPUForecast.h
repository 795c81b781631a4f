#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace kestrov {

// One GPU of one connected server: free now, or when it is expected to become free.
struct GPUForecast {
    QString id{}; // the server's name, "/GPU" and the position: node1/GPU0
    QString serverName{};
    qint64 gpuIndex = 0; // the position in the server's GPU list, from 0
    QString gpuName{};
    std::optional<double> secondsToFree{}; // absent when free now
    std::optional<QDateTime> projectedFreeAt{}; // now plus secondsToFree
    bool etaIsReal = false; // secondsToFree is the occupying run's own ETA

    bool isBusy() const { return secondsToFree.has_value(); }

    bool operator==(const GPUForecast&) const = default;
};

} // namespace kestrov
