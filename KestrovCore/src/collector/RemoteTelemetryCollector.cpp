#include "collector/RemoteTelemetryCollector.h"

#include "collector/HostTurns.h"
#include "collector/ServerCollection.h"
#include "collector/SnapshotMerge.h"
#include "concurrent/Chain.h"
#include "concurrent/ReadyFuture.h"
#include "ssh/SSHSessionPool.h"
#include "termination/ProcessTermination.h"
#include "termination/TerminationEligibility.h"

#include <QMutex>
#include <QMutexLocker>

#include <utility>

namespace kestrov {

namespace {

// The servers' results in the order in which they finished.
class FinishedServers {
public:
    void add(const ServerCollectionResult& result)
    {
        const QMutexLocker lock(&m_mutex);
        m_results.append(result);
    }

    QList<ServerCollectionResult> take()
    {
        const QMutexLocker lock(&m_mutex);
        return std::exchange(m_results, {});
    }

private:
    QMutex m_mutex;
    QList<ServerCollectionResult> m_results;
};

} // namespace

RemoteTelemetryCollector::RemoteTelemetryCollector(std::shared_ptr<const TelemetryCommandRunning> runner,
                                                   IngestionHook onIngestionBytes)
    : RemoteTelemetryCollector(
        CollectionContext{std::move(runner), std::move(onIngestionBytes), KeychainPasswordStore::system()})
{
}

RemoteTelemetryCollector::RemoteTelemetryCollector(CollectionContext context)
    : m_context(std::move(context))
{
}

QFuture<AppSnapshot> RemoteTelemetryCollector::collect(const QList<ServerConfig>& servers) const
{
    QList<ServerConfig> enabled;
    for (const ServerConfig& server : servers) {
        if (server.isEnabled)
            enabled.append(server);
    }
    if (enabled.isEmpty())
        return readyFuture(AppSnapshot::empty(m_context.clock));

    const auto finished = std::make_shared<FinishedServers>();
    QList<QFuture<void>> children = HostTurns::run(
        enabled, SSHSessionPool::sessionsPerServer, [context = m_context, finished](const ServerConfig& server) {
            return chain(ServerCollection::collectServer(context, server))
                .then(QtFuture::Launch::Sync,
                      [finished](const ServerCollectionResult& result) { finished->add(result); });
        });
    return whenAll(children).then(QtFuture::Launch::Async,
                                  [finished, clock = m_context.clock](const QList<QFuture<void>>&) {
                                      return SnapshotMerge::merge(finished->take(), clock());
                                  });
}

RemoteProcessTerminationEligibility
RemoteTelemetryCollector::terminationEligibility(const ProcessStat& process,
                                                 const ServerConfig& server,
                                                 bool requesterIsAdmin,
                                                 const std::optional<QString>& requesterUsername)
{
    return TerminationEligibility::terminationEligibility(process, server, requesterIsAdmin, requesterUsername);
}

RemoteProcessTerminationEligibility RemoteTelemetryCollector::terminationEligibility(const ProcessStat& process,
                                                                                     const ServerConfig& server)
{
    return terminationEligibility(process, server, true, std::nullopt);
}

QFuture<RemoteProcessTerminationResult>
RemoteTelemetryCollector::terminateProcess(qint64 pid,
                                           const QString& serverName,
                                           const QList<ServerConfig>& configuredServers,
                                           const std::optional<ProcessStat>& observedProcess,
                                           RemoteProcessSignal signal,
                                           bool requesterIsAdmin,
                                           const std::optional<QString>& requesterUsername) const
{
    return ProcessTermination::terminateProcess(m_context, pid, serverName, configuredServers, observedProcess, signal,
                                                requesterIsAdmin, requesterUsername);
}

QFuture<RemoteProcessTerminationResult>
RemoteTelemetryCollector::terminateProcess(const ProcessStat& process,
                                           const QList<ServerConfig>& configuredServers,
                                           RemoteProcessSignal signal,
                                           bool requesterIsAdmin,
                                           const std::optional<QString>& requesterUsername) const
{
    return terminateProcess(process.pid, process.serverName, configuredServers, process, signal, requesterIsAdmin,
                            requesterUsername);
}

} // namespace kestrov
