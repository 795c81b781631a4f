#pragma once

#include "events/LabDanthEvent.h"
#include "model/AppSnapshot.h"

#include <QSet>
#include <QString>
#include <QUuid>

namespace kestrov {

// The runs a user in the user's role is notified about: those the user's own view of a snapshot kept. A run is
// remembered while the detectors still watch it, so that its end reaches its owner after it has left the snapshot,
// even when its server went unread for a while. An event about no run concerns everyone. Main thread.
class UserRunNotices {
public:
    // Before the detectors look at a new snapshot, given the user's view of it and the runs the detectors watched
    // after the snapshot before (whose events have been delivered by now): forgets the runs they no longer watch and
    // the runs of an earlier user, then remembers the runs of `view`.
    void observe(const QString& username, const AppSnapshot& view, const QSet<QUuid>& watchedRuns);

    bool concerns(const LabDanthEvent& event) const;

private:
    QString m_username;
    QSet<QUuid> m_runs;
};

} // namespace kestrov
