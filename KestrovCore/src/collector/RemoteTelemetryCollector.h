#pragma once

#include "collection/CollectionContext.h"
#include "model/AppSnapshot.h"
#include "servers/ServerConfig.h"
#include "ssh/TelemetryCommandRunning.h"
#include "termination/RemoteProcessTerminationEligibility.h"
#include "termination/RemoteProcessTerminationResult.h"

#include <QFuture>
#include <QList>

#include <memory>
#include <optional>

namespace kestrov {

// Turns the configured servers into one snapshot: one collection pass reads every enabled server at
// once, each from its telemetry agent or its collection script over SSH, and merges what they gave.
// It keeps nothing between passes; copies are cheap and share only the context's runner and stores.
//
// collect() returns at once and may run beside an earlier pass (passes share nothing). Its future
// always finishes with a snapshot, on a pool thread (at once when no server is enabled): continue it
// with .then(context, ...). A server that cannot be read becomes an offline entry with a critical
// alert and a lab event; the pass itself never fails. No thread waits for a remote command, so a
// pass lasts about as long as its slowest server, however many servers there are. Records that share
// one machine take turns, a few at once (as many as a control master keeps sessions): fifty scripts
// at once on one machine would each outlast their time limit.
class RemoteTelemetryCollector {
public:
    // The program's collector: the desktop's password store, the process-wide address cache, the
    // system clock.
    explicit RemoteTelemetryCollector(std::shared_ptr<const TelemetryCommandRunning> runner,
                                      IngestionHook onIngestionBytes = {});
    explicit RemoteTelemetryCollector(CollectionContext context);

    // The enabled servers, in order, collected into one snapshot stamped after the last of them
    // finished. Without an enabled server: AppSnapshot::empty() itself, and nothing runs.
    QFuture<AppSnapshot> collect(const QList<ServerConfig>& servers) const;

    // Whether the requester may signal the process on the server (termination/TerminationEligibility.h);
    // the two-argument form asks for an administrator.
    static RemoteProcessTerminationEligibility terminationEligibility(const ProcessStat& process,
                                                                      const ServerConfig& server,
                                                                      bool requesterIsAdmin,
                                                                      const std::optional<QString>& requesterUsername);
    static RemoteProcessTerminationEligibility terminationEligibility(const ProcessStat& process,
                                                                      const ServerConfig& server);

    // Signals a process on one of the configured servers after checking the request and the process
    // again on the server (termination/ProcessTermination.h). Always finishes with a result. The
    // administrator flag must come from the application's own rights check, never from the caller's word.
    QFuture<RemoteProcessTerminationResult> terminateProcess(qint64 pid,
                                                             const QString& serverName,
                                                             const QList<ServerConfig>& configuredServers,
                                                             const std::optional<ProcessStat>& observedProcess,
                                                             RemoteProcessSignal signal,
                                                             bool requesterIsAdmin,
                                                             const std::optional<QString>& requesterUsername) const;
    // The same for the row the requester selected: its pid, its server name and the row itself.
    QFuture<RemoteProcessTerminationResult> terminateProcess(const ProcessStat& process,
                                                             const QList<ServerConfig>& configuredServers,
                                                             RemoteProcessSignal signal,
                                                             bool requesterIsAdmin,
                                                             const std::optional<QString>& requesterUsername) const;

    const CollectionContext& context() const { return m_context; }

private:
    CollectionContext m_context;
};

} // namespace kestrov
