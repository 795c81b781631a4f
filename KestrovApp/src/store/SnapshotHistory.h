#pragma once

#include "model/AppSnapshot.h"

#include <QList>

namespace kestrov {

// The last 240 history samples (SnapshotTrimming::historySample), oldest first: what the trend charts,
// the history-window progress and the lab story read.
class SnapshotHistory {
public:
    static constexpr qsizetype limit = 240;

    // Appends the snapshot's sample and drops the oldest beyond the limit.
    void record(const AppSnapshot& snapshot);

    const QList<AppSnapshot>& samples() const { return m_samples; }

    // How many samples were ever recorded, the first included: it grows with every record, so a reader
    // can tell how far the history moved on since it last looked.
    quint64 recorded() const { return m_recorded; }

private:
    QList<AppSnapshot> m_samples;
    quint64 m_recorded = 0;
};

} // namespace kestrov
