#pragma once

#include "json/JsonFields.h"

#include <QDateTime>

namespace kestrov {

// One point of a run's metric series; also a validation point (the log parser says which fields
// carry values there).
struct TrainingMetric {
    qint64 step = 0;
    QDateTime timestamp{};
    double loss = 0;
    double throughput = 0;
    double flopsTFLOPs = 0;
    double gpuUtilization = 0;

    // The step: two points of one series with the same step share it.
    qint64 id() const { return step; }

    bool operator==(const TrainingMetric&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("step", s.step);
        f.required("timestamp", s.timestamp);
        f.required("loss", s.loss);
        f.required("throughput", s.throughput);
        f.required("flopsTFLOPs", s.flopsTFLOPs);
        f.required("gpuUtilization", s.gpuUtilization);
    }
    KESTROV_JSON_RECORD(TrainingMetric)
};

} // namespace kestrov
