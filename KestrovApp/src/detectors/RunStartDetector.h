#pragma once

#include "detectors/LabEventSink.h"
#include "model/AppSnapshot.h"

#include <QSet>
#include <QUuid>

namespace kestrov {

// Reports a run that appears warming up or running, compared with the snapshot before. The first
// snapshot only primes the memory: runs already there when the program starts are no news. A run
// that first shows in another status is never reported, even once it runs. Main thread.
class RunStartDetector {
public:
    explicit RunStartDetector(LabEventSink publish);

    // `unobserved` are the runs of servers this snapshot could not read; they count as still there.
    void observe(const AppSnapshot& snapshot, const QList<TrainingRun>& unobserved = {});

private:
    LabEventSink m_publish;
    QSet<QUuid> m_seenRunIDs;
    bool m_bootstrapped = false;
};

} // namespace kestrov
