#pragma once

#include "launcher/ProcessLauncher.h"

namespace kestrov {

// Runs children as this process's own: same environment and working folder, standard input from the
// null device, each child the leader of a process group of its own. A child that outlives its
// time-out gets SIGTERM, one second of grace and then SIGKILL for its whole group, so a child that
// ignores SIGTERM, or a descendant it left behind, never keeps the call from answering, and nothing
// of a timed-out command stays running. Once a child has ended, what it wrote is read without waiting
// for descendants that still hold its pipes. Children are started and watched on one thread with
// its own event loop shared by every launcher: no thread waits per child. Stateless; one instance
// serves any number of calls from any thread.
class RealProcessLauncher final : public ProcessLauncher {
public:
    QFuture<ProcessLaunchOutcome>
    runAsync(const QString& executable, const QStringList& arguments, double timeoutSeconds) const override;
};

} // namespace kestrov
