#pragma once

#include "detectors/LabEventSink.h"
#include "model/AppSnapshot.h"

#include <QList>

namespace kestrov {

// Reports every run that leaves the snapshot, once, as completed, failed or ended, judged from the
// last state in which it was seen. The first snapshot only primes the memory. A run that stays and
// changes its status is no news here; only its disappearance is. Main thread.
class RunCompletionDetector {
public:
    explicit RunCompletionDetector(LabEventSink publish);

    // `unobserved` are the runs of servers this snapshot could not read, as last seen; they count as
    // still there, so a server that does not answer ends none of its runs.
    void observe(const AppSnapshot& snapshot, const QList<TrainingRun>& unobserved = {});

    // What a run's last state says about how it ended: failed, completed or ended.
    static LabDanthEventKind classify(const TrainingRun& last);

private:
    LabEventSink m_publish;
    QList<TrainingRun> m_previousRuns; // one entry per id, the first the snapshot listed
    bool m_bootstrapped = false;
};

} // namespace kestrov
