#pragma once

#include "collection/CollectionContext.h"
#include "model/ProcessStat.h"
#include "servers/ServerConfig.h"
#include "ssh/TelemetryCommandRunning.h"
#include "termination/ProcessSignalScripts.h"
#include "termination/RemoteProcessTerminationResult.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <expected>
#include <optional>

namespace kestrov {

// Carries out a termination request: finds the server, checks the selected row, re-reads the process
// on the server just before acting, checks again that it is the same process and still eligible,
// sends the signal and reports what the server saw a second later.
//
// A request that is not an administrator's runs its commands as the server's own login, never under
// sudo, even where the record enables sudo for the collection: the server's own permissions then
// back the ownership check. An administrator's commands run as the collection's scripts do.
namespace ProcessTermination {

// Runs a termination script on the server the way the requester's rights say (sudo or the login).
// The runner's answer is passed on unchanged; the future finishes on the runner's thread.
QFuture<CommandOutput> runSignalScript(const CollectionContext& context,
                                       const QString& script,
                                       const ServerConfig& server,
                                       double timeoutSeconds,
                                       bool requesterIsAdmin);

// The pid's row as the server shows it now, with its GPU memory merged in, and whether the process is
// one of this program's own on the server; none when no process has the pid. Finishes on a pool
// thread.
struct SignalCandidate {
    ProcessStat process;
    bool isOwn = false;
};
using CandidateOutcome = std::expected<std::optional<SignalCandidate>, RunnerError>;
QFuture<CandidateOutcome> collectSignalCandidateProcess(const CollectionContext& context,
                                                        qint64 pid,
                                                        const ServerConfig& server,
                                                        bool requesterIsAdmin);

// Sends the signal to the process's pid and reads what came of it. Finishes on a pool thread.
using SignalOutcome = std::expected<ProcessSignalScripts::SignalReport, RunnerError>;
QFuture<SignalOutcome> sendSignal(const CollectionContext& context,
                                  RemoteProcessSignal signal,
                                  const ProcessStat& process,
                                  const ServerConfig& server,
                                  bool requesterIsAdmin);

// Same pid, server and owner (trimmed, case counts); same executable and command line (trimmed)
// unless either side has none.
bool processStillMatches(const ProcessStat& live, const ProcessStat& observed);

QString processMismatchMessage(const ProcessStat& live, const ProcessStat& observed, const QString& serverName);

QString terminationSuccessMessage(RemoteProcessSignal signal,
                                  const ProcessStat& process,
                                  const ServerConfig& server,
                                  const std::optional<QString>& pressureSummary,
                                  RemoteProcessTerminationVerification verification);

// The whole request. Bad requests are refused before any remote command runs; every outcome is a
// result, never an error. The future always finishes with a value: at once for a request refused
// before the server is asked, else on a pool thread.
QFuture<RemoteProcessTerminationResult> terminateProcess(const CollectionContext& context,
                                                         qint64 pid,
                                                         const QString& serverName,
                                                         const QList<ServerConfig>& configuredServers,
                                                         const std::optional<ProcessStat>& observedProcess,
                                                         RemoteProcessSignal signal,
                                                         bool requesterIsAdmin,
                                                         const std::optional<QString>& requesterUsername);

} // namespace ProcessTermination

} // namespace kestrov
