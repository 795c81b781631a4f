#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kestrov {

// Ending the local ssh child does not end the command on the server: a command without a terminal
// gets no hang-up signal when its session goes, so a hung tool would outlive every time-out and pile
// up pass after pass. The server therefore ends the command itself, through coreutils' timeout.
namespace RemoteTimeLimit {

// The seconds the server grants a command whose local time-out is `timeoutSeconds`: one more than
// the time-out rounded up, so the local time-out, which started before ssh even connected, is always
// the one that answers; at least 1 (0 would mean no limit to timeout), at most about 31 years.
qint64 remoteSeconds(double timeoutSeconds);

// What ssh is given for one command.
struct RemoteCommand {
    QString commandLine; // a reader of a few hundred bytes, whatever the command's size
    QByteArray input; // the command, then the command's own standard input

    bool operator==(const RemoteCommand&) const = default;
};

// Shell words, for a command substitution, that copy the next `bytes` bytes of standard input (fewer only
// where the input ends first) and leave the rest to whatever reads next; dd is found on the session's PATH,
// else in /usr/bin or /bin, without changing that PATH outside the substitution.
QString exactReadWords(qint64 bytes);

// `command` run by the account's own shell ("$SHELL -c <command>", as sshd runs it) under
// "timeout -k 2 <remoteSeconds>": SIGTERM to the command's whole process group when the time is up,
// SIGKILL two seconds later. The command reaches the server on standard input, read to its exact
// length, so it is never quoted once more (a command near the system's 128 KiB limit on one argument
// stays under it) and `input` follows it unchanged for the command to read. The reader finds dd and
// timeout on the session's PATH, else in /usr/bin or /bin, and leaves the command the session's PATH;
// where the server has no timeout the command runs as before, unbounded.
RemoteCommand limited(const QString& command, double timeoutSeconds, const std::optional<QString>& input);

// The words that run the rest of a command line under the same time limit, for a command that root
// runs through sudo: the account's limit cannot end it, since sudo passes on no signal sent from its
// own process group, and the account may not signal root's processes itself. timeout is looked for
// as the reader looks for it; without one the rest runs unbounded.
QString rootWords(double timeoutSeconds);

} // namespace RemoteTimeLimit

} // namespace kestrov
