#pragma once

#include "model/AppSnapshot.h"
#include "store/SnapshotHistory.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// The current snapshot and the history scoped to the monitored user, kept until they go stale, so that
// screens may read them on every pass: the snapshot is scoped again only after it changed or the user
// did, and the history scopes only the samples recorded since the last read (all of them when the user
// changed).
class UserView {
public:
    // The current snapshot changed; the next read scopes it again.
    void snapshotChanged() { m_snapshot.reset(); }

    AppSnapshot snapshot(const AppSnapshot& current, const QString& username);
    QList<AppSnapshot> history(const SnapshotHistory& history, const QString& username);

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

    AppSnapshot scope(const AppSnapshot& snapshot, const QString& username);

    std::optional<ScopedSnapshot> m_snapshot;
    std::optional<ScopedHistory> m_history;
    quint64 m_scopings = 0;
};

} // namespace kestrov
