#pragma once

#include "termination/RemoteProcessSignal.h"
#include "termination/RemoteProcessTerminationVerification.h"

#include <QMap>
#include <QString>
#include <QStringView>

namespace kestrov {

// The two shell scripts of a termination request and how their output reads. The pid is the only
// value they carry, written as a decimal integer.
namespace ProcessSignalScripts {

// Prints "__KESTROV_PROCESS_SIGNAL_PS__" and the pid's ps row (pid, ppid, user, stat, pcpu, pmem,
// etime, rss, comm, args, no header), then "__KESTROV_PROCESS_SIGNAL_GPU__" and nvidia-smi's compute
// apps, then "__KESTROV_PROCESS_SIGNAL_OWN__" and the line "own" when the pid is one of this program's
// own processes on the server (OwnProcessTree). A missing process or tool leaves its part empty; the
// script still succeeds.
QString processSignalPreflightCommand(qint64 pid);

// The preflight output cut at its marker lines into "process", "gpu" and "own". A marker may stand
// between blanks; every other line after it is kept unchanged with a line feed; a repeated marker
// continues its part; lines before the first marker are dropped; a part whose marker never came is
// absent.
QMap<QString, QString> parseProcessSignalBundle(QStringView output);

// Whether the preflight found the pid among this program's own processes.
bool isOwnProcess(const QMap<QString, QString>& parts);

// Sends the signal with `kill`; when kill itself fails, reports that (and whether the pid still
// exists) with kill's own error text. Otherwise waits one second and reports whether the pid is
// still running.
QString processSignalCommand(RemoteProcessSignal signal, qint64 pid);

// What the signal command's output says.
struct SignalReport {
    enum class Kind {
        delivered, // kill succeeded; `verification` says what the pid did next
        refused, // kill failed while the pid exists (no permission, or kill could not run)
        processGone, // kill failed because no process has the pid any more
    };
    Kind kind = Kind::delivered;
    RemoteProcessTerminationVerification verification = RemoteProcessTerminationVerification::unknown;
    QString killError; // refused: kill's own words, or its exit status when it said nothing

    bool operator==(const SignalReport&) const = default;
};

SignalReport readSignalReport(QStringView output);

} // namespace ProcessSignalScripts

} // namespace kestrov
