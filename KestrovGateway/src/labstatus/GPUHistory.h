#pragma once

#include "labstatus/QuarnStatus.h"

#include <QList>
#include <QMap>

namespace kestrov {

// Per GPU index, the memory occupancy (0.0 to 1.0) of that GPU in successive status documents,
// oldest first and at most `capacity` long. A GPU that later documents no longer list keeps its
// series as it was.
class GPUHistory {
public:
    // A capacity below 1 keeps one sample per GPU.
    explicit GPUHistory(qsizetype capacity);

    qsizetype capacity() const { return m_capacity; }

    // One sample for each GPU of a document, in list order; two entries with one index add two samples.
    void append(const QList<QuarnStatus::GPU>& gpus);

    // The GPU's series, oldest first; empty for an index never seen.
    QList<double> samples(qint64 gpuIndex) const;

    bool operator==(const GPUHistory&) const = default;

private:
    qsizetype m_capacity;
    QMap<qint64, QList<double>> m_series;
};

} // namespace kestrov
