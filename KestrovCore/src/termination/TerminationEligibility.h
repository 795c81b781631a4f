#pragma once

#include "model/ProcessStat.h"
#include "servers/ServerConfig.h"
#include "termination/RemoteProcessTerminationEligibility.h"

#include <QSet>
#include <QString>

#include <optional>

namespace kestrov {

// The rules that decide whether a requester may signal a process on a server. All pure.
namespace TerminationEligibility {

// The executables (lower-cased, compared exactly) whose processes are never signalled for a requester
// who is not an administrator: init systems, loggers, sshd, cron, container daemons and the like.
const QSet<QString>& protectedExecutables();

// The name trimmed of white space and line breaks and lower-cased; none when absent or nothing is left.
std::optional<QString> normalizedUsername(const std::optional<QString>& name);

// Whether the process's owner, trimmed and lower-cased, is the requester's name treated the same way.
// Never without a requester name.
bool isProcessOwnerAuthorized(const ProcessStat& process, const std::optional<QString>& requesterUsername);

// pid 0 or 1, a process without a parent, a kernel thread ("[name]"), a protected executable or a
// process of kind `system`.
bool isProtectedSystemProcess(const ProcessStat& process);

// The ways the process presses on the server, joined with ", " ("CPU 97% >= 80%, RAM 12.0 GB >= 8.0 GB"):
// its CPU share against the server's wild-process CPU threshold (at least 50), its resident memory
// against the wild-process memory threshold (at least 1 GiB) and its GPU memory against 1 GiB, each
// counting from equality. None when it presses on nothing.
std::optional<QString> resourcePressureSummary(const ProcessStat& process, const ServerConfig& server);

// Why a process of the collection, or one of this program's own, is not signalled.
QString telemetryHelperMessage(qint64 pid);

// An administrator may signal any pid above 1. Anyone else only their own process that is neither
// the collection's own, nor protected, nor a zombie, and only while it presses on the server's
// resources; the first rule that refuses gives the reason and message.
//
// For a requester who is not an administrator, "their own" means owned by the login the connection
// uses (ServerConfig::loginName(), lower-cased): that is the account whose rights the signal will run
// with. The requester's name must be given all the same; without it nothing is theirs.
RemoteProcessTerminationEligibility terminationEligibility(const ProcessStat& process,
                                                           const ServerConfig& server,
                                                           bool requesterIsAdmin,
                                                           const std::optional<QString>& requesterUsername);

} // namespace TerminationEligibility

} // namespace kestrov
