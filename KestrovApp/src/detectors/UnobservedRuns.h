#pragma once

#include "model/AppSnapshot.h"
#include "servers/ServerConfig.h"

#include <QList>
#include <QSet>
#include <QUuid>

namespace kestrov {

// Tells a run that ended from a run the snapshot could not see. A server that is offline in a
// snapshot, or configured but missing from it, was not read: its runs are "not observed" rather than
// gone, and stay as they were last seen until the server answers again. So one SSH time-out ends no
// run, starts none again afterwards and wipes no anomaly memory. Main thread.
class UnobservedRuns {
public:
    // The runs last seen on servers that `snapshot` did not read, as they were then. Remembers the
    // snapshot's runs together with these for the next call.
    QList<TrainingRun> carry(const AppSnapshot& snapshot, const QList<ServerConfig>& configuredServers);

    // The runs of the last call's snapshot and those carried with it: what the detectors still watch.
    QSet<QUuid> watchedRuns() const;

private:
    QList<TrainingRun> m_lastKnown;
};

} // namespace kestrov
