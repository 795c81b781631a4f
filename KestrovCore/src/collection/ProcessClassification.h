#pragma once

#include "model/ProcessStat.h"

#include <QSet>
#include <QString>
#include <QStringView>

namespace kestrov {

// Two fixed rules that tell a server's processes apart before any other rule looks at them.
namespace ProcessClassification {

// The accounts whose processes never make a training run: root, daemon, messagebus,
// systemd-network, systemd-resolve, systemd-timesync, nobody, dbus and syslog.
const QSet<QString>& systemOwners();

// Whether the owner, lower-cased, is one of systemOwners().
bool isSystemOwner(QStringView owner);

// Whether the process may be one that the collection itself starts on a server (its scripts, the
// telemetry agent and the tools they call), judged from the lower-cased executable and command line.
// Any account can name a process so, so this only keeps a process from being signalled; it never
// hides one.
bool isTelemetryHelperProcess(const ProcessStat& process);

// Whether the process is one of those a collection pass started: its command line carries the pass's
// token (a RandomToken the pass made, which the bundle script puts on the command line of every
// process it runs while the process table is read). Such processes are left out of the process list,
// and so out of runs, process alerts and events. No process is one for an empty token.
bool isPassHelperProcess(const ProcessStat& process, QStringView passToken);

} // namespace ProcessClassification

} // namespace kestrov
