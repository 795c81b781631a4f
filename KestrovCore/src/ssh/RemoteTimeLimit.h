#pragma once

#include <QString>

namespace kestrov {

// Ending the local ssh child does not end the command on the server: a command without a terminal
// gets no hang-up signal when its session goes, so a hung tool would outlive every time-out and pile
// up pass after pass. The server therefore ends the command itself, through coreutils' timeout.
namespace RemoteTimeLimit {

// The seconds the server grants a command whose local time-out is `timeoutSeconds`: one more than
// the time-out rounded up, so the local time-out, which started before ssh even connected, is always
// the one that answers; at least 1 (0 would mean no limit to timeout), at most about 31 years.
qint64 remoteSeconds(double timeoutSeconds);

// `command` run by the account's own shell ("$SHELL -c", as sshd runs it) under
// "timeout -k 2 <remoteSeconds>": SIGTERM to the command's whole process group when the time is up,
// SIGKILL two seconds later. Where the server has no timeout on its PATH the command runs as before,
// unbounded. The account's limit cannot end what root runs through sudo: sudo passes on no signal
// sent from its own process group, and SIGKILL not at all.
QString wrapped(const QString& command, double timeoutSeconds);

} // namespace RemoteTimeLimit

} // namespace kestrov
