#include "detectors/UnobservedRuns.h"

#include <QSet>

namespace kestrov {

namespace {

QSet<QString> unreadServers(const AppSnapshot& snapshot, const QList<ServerConfig>& configuredServers)
{
    QSet<QString> unread;
    QSet<QString> listed;
    for (const ServerSummary& server : snapshot.servers) {
        listed.insert(server.name);
        if (server.state == ServerConnectionState::offline)
            unread.insert(server.name);
    }
    for (const ServerConfig& server : configuredServers) {
        if (!listed.contains(server.name))
            unread.insert(server.name);
    }
    return unread;
}

} // namespace

// A server removed from the list is no longer watched: its runs are not carried and so end.
QList<TrainingRun> UnobservedRuns::carry(const AppSnapshot& snapshot, const QList<ServerConfig>& configuredServers)
{
    const QSet<QString> unread = unreadServers(snapshot, configuredServers);
    QSet<QUuid> seen;
    for (const TrainingRun& run : snapshot.runs)
        seen.insert(run.id);
    QList<TrainingRun> carried;
    for (const TrainingRun& run : m_lastKnown) {
        if (unread.contains(run.serverName) && !seen.contains(run.id))
            carried.append(run);
    }
    m_lastKnown = snapshot.runs + carried;
    return carried;
}

QSet<QUuid> UnobservedRuns::watchedRuns() const
{
    QSet<QUuid> ids;
    for (const TrainingRun& run : m_lastKnown)
        ids.insert(run.id);
    return ids;
}

} // namespace kestrov
