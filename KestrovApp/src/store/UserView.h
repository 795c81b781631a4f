#pragma once

#include "model/AppSnapshot.h"
#include "store/SnapshotHistory.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace kestrov {

// The current snapshot and the history scoped to the monitored user, kept until they go stale, so that
// screens may read them on every pass: the snapshot is scoped again only after it changed or the user
// did, and the history scopes only the samples recorded since the last read (all of them when the user
// changed). A run the user's view of a full snapshot showed stays in the user's view of every sample, since
// a sample no longer holds the processes and log tail that tied it to the user.
class UserView {
public:
    // The current snapshot changed; the next read scopes it again.
    void snapshotChanged() { m_snapshot.reset(); }

    AppSnapshot snapshot(const AppSnapshot& current, const QString& username);
    // `current` is the snapshot the newest sample was recorded from.
    QList<AppSnapshot> history(const SnapshotHistory& history, const AppSnapshot& current, const QString& username);

    // How many snapshots and samples were scoped so far.
    quint64 scopings() const { return m_scopings; }

private:
    struct ScopedSnapshot {
        QString username;
        AppSnapshot view;
    };
    struct ScopedHistory {
        QString username;
        quint64 recorded = 0;
        QList<AppSnapshot> samples;
    };

    AppSnapshot scope(const AppSnapshot& snapshot, const QString& username, const QSet<QUuid>& relatedRuns);
    // Forgets runs that left both the current view and the scoped window.
    void keepRunsInView();
    // Forgets the user's runs when the user changes.
    void followUser(const QString& username);

    std::optional<ScopedSnapshot> m_snapshot;
    std::optional<ScopedHistory> m_history;
    QString m_runsUser;
    QSet<QUuid> m_relatedRuns; // of m_runsUser
    quint64 m_scopings = 0;
};

} // namespace kestrov
