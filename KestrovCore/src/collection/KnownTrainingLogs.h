#pragma once

#include "collection/KnownTrainingLog.h"
#include "servers/ServerConfig.h"

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QUuid>

namespace kestrov {

// What each server's last full log searches found, by anchor pid, so that a pass searches only for
// trainings it has not seen and only reads the logs of the others (after the server has checked that
// nothing newer turned up). A server is told apart as the retention memory tells it (its id and the
// account the script runs as). Kept for the life of the process; safe to use from the collection
// threads of one pass at once.
class KnownTrainingLogs {
public:
    KnownTrainingLogs() = default;
    KnownTrainingLogs(const KnownTrainingLogs&) = delete;
    KnownTrainingLogs& operator=(const KnownTrainingLogs&) = delete;

    // The one instance of the process; it starts empty.
    static KnownTrainingLogs& shared();

    // What is known of these anchors (pid -> the run it anchors): only entries of the same run.
    QMap<qint64, KnownTrainingLog> known(const ServerConfig& server, const QMap<qint64, QUuid>& anchors) const;

    // Keeps what this pass's searches found for its anchors (each entry's run is taken from `anchors`),
    // drops an anchor whose search found no process, and forgets every anchor the pass no longer has.
    void
    record(const ServerConfig& server, const QMap<qint64, QUuid>& anchors, const QMap<qint64, KnownTrainingLog>& found);

    // Forgets all of a server: its discovery failed, and the next one starts afresh.
    void forget(const ServerConfig& server);

private:
    mutable QMutex m_mutex;
    QHash<QString, QMap<qint64, KnownTrainingLog>> m_known;
};

} // namespace kestrov
