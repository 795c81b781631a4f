#pragma once

#include <QDateTime>
#include <QString>

#include <variant>

namespace kestrov {

// When to launch a job, with the sentence that says so.
struct LaunchRecommendation {
    // `gpuCount` GPUs are free at `at`, now or later.
    struct WindowAvailable {
        qint64 gpuCount = 0;
        QDateTime at{};

        bool operator==(const WindowAvailable&) const = default;
    };
    // Every GPU is busy and no time it becomes free is known.
    struct AllBusyQueued {
        bool operator==(const AllBusyQueued&) const = default;
    };
    // No connected server reports a GPU.
    struct NoGPUsKnown {
        bool operator==(const NoGPUsKnown&) const = default;
    };
    using Kind = std::variant<WindowAvailable, AllBusyQueued, NoGPUsKnown>;

    Kind kind = NoGPUsKnown{};
    QString headline{};
    QString detail{};

    bool operator==(const LaunchRecommendation&) const = default;
};

} // namespace kestrov
