#pragma once

#include "model/AppSnapshot.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace kestrov {

// The servers (by name) with an inference action in flight, and for each the model manager's running
// state that shows the action has taken effect. Every action gets a token of its own when it marks
// its server, so the late end of an older action (its failure, its watchdog) cannot clear the mark of
// a newer one on the same server.
class InferenceInFlight {
public:
    const QSet<QString>& names() const { return m_names; }
    bool contains(const QString& name) const { return m_names.contains(name); }
    // What the action in flight on the server waits to see; none when nothing is in flight there.
    std::optional<bool> expectedRunning(const QString& name) const;

    // Marks the server for a new action, replacing what an earlier one expected; returns its token.
    quint64 mark(const QString& name, bool expectRunning);
    // Clears the mark when it is still the one the action with this token made; true when it did.
    bool clear(const QString& name, quint64 token);
    // Clears every server whose model manager the snapshot shows in the expected state. A server
    // without a model manager in the snapshot stays marked. True when any mark went.
    bool settle(const AppSnapshot& snapshot);

    bool operator==(const InferenceInFlight&) const = default;

private:
    struct Pending {
        bool expectRunning = false;
        quint64 token = 0;

        bool operator==(const Pending&) const = default;
    };

    void remove(const QString& name);

    QSet<QString> m_names;
    QHash<QString, Pending> m_pending;
    quint64 m_lastToken = 0;
};

} // namespace kestrov
