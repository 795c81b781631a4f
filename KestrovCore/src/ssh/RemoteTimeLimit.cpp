#include "ssh/RemoteTimeLimit.h"

#include "text/CheckedNumber.h"
#include "text/ShellQuote.h"

#include <algorithm>
#include <cmath>

namespace kestrov::RemoteTimeLimit {

namespace {

constexpr qint64 longestSeconds = 999'999'999;

} // namespace

qint64 remoteSeconds(double timeoutSeconds)
{
    const qint64 local = checkedInt64(std::ceil(timeoutSeconds), timeoutSeconds > 0 ? longestSeconds : 0);
    return std::clamp<qint64>(local, 0, longestSeconds - 1) + 1;
}

// The account's shell may be csh or fish, so the part that needs a POSIX shell runs in /bin/sh, given
// as one quoted word that every shell reads alike; "exec" spares a shell between ssh and the command. "set --" builds
// the command as words, so no shell splits a text it holds.
QString wrapped(const QString& command, double timeoutSeconds)
{
    const QString limited = QStringLiteral("set -- \"${SHELL:-/bin/sh}\" -c ") + ShellQuote::quoted(command)
        + QStringLiteral("; command -v timeout >/dev/null 2>&1 && set -- timeout -k 2 %1 \"$@\"; exec \"$@\"")
              .arg(remoteSeconds(timeoutSeconds));
    return QStringLiteral("exec /bin/sh -c ") + ShellQuote::quoted(limited);
}

} // namespace kestrov::RemoteTimeLimit
