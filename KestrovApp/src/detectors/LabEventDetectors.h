#pragma once

#include "detectors/AnomalyDetector.h"
#include "detectors/IngestionVolumeTracker.h"
#include "detectors/RunCompletionDetector.h"
#include "detectors/RunStartDetector.h"
#include "detectors/UnobservedRuns.h"

namespace kestrov {

// The store's lab-event detectors, owned for the life of the process: run starts, run ends and
// anomalies judged from each new snapshot, and milestones from the volume of agent data. Each event
// goes to `publish`. Main thread.
class LabEventDetectors {
public:
    LabEventDetectors(const LabEventSink& publish, const Preferences& preferences, Clock clock = systemClock());

    // After a refresh in SSH mode: the start, the completion and then the anomaly detector look at the
    // snapshot, with the runs of the servers it could not read carried as last seen.
    void observe(const AppSnapshot& snapshot, const QList<ServerConfig>& configuredServers);

    // The runs seen in the last observed snapshot or carried as last seen: those whose end is still to come.
    QSet<QUuid> watchedRuns() const { return m_unobserved.watchedRuns(); }

    // One decoded agent export of `bytes` from `server`.
    void recordIngestion(const QString& server, qint64 bytes);

private:
    UnobservedRuns m_unobserved;
    RunStartDetector m_runStart;
    RunCompletionDetector m_runCompletion;
    AnomalyDetector m_anomalies;
    IngestionVolumeTracker m_ingestion;
};

} // namespace kestrov
