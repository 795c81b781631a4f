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

// Whether the process is one that the collection itself starts on a server (its scripts, the
// telemetry agent and the tools they call), judged from the lower-cased executable and command line.
// Such processes are left out of the process list, never named by process alerts or events, and
// never signalled.
bool isTelemetryHelperProcess(const ProcessStat& process);

} // namespace ProcessClassification

} // namespace kestrov
