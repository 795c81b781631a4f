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

// What a collection pass knows of its own processes on a server: the token (a RandomToken the pass
// made, which the bundle script puts on the command line of every process it runs while the process
// table is read), the accounts its script runs as (the signed-in one, and root when it uses sudo),
// and the pids that the script found in its own process chain.
struct PassProcesses {
    QString token;
    QSet<QString> owners;
    QSet<qint64> pids;
};

// Whether the process is one of those the pass started: it carries the pass's token, belongs to one of
// the pass's accounts, and is one the script found in its own process chain. Any other process that
// copies the token stays. Such processes are left out of the process list, and so out of runs,
// process alerts and events. No process is one for an empty token.
bool isPassHelperProcess(const ProcessStat& process, const PassProcesses& pass);

} // namespace ProcessClassification

} // namespace kestrov
