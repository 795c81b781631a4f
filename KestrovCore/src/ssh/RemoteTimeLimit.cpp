#include "ssh/RemoteTimeLimit.h"

#include "text/CheckedNumber.h"

#include <algorithm>
#include <cmath>

namespace kestrov::RemoteTimeLimit {

namespace {

constexpr qint64 longestSeconds = 999'999'999;

// Where the reader looks for its own tools after the session's PATH, which may be bare. The command
// itself keeps the session's PATH.
constexpr char toolPath[] = "PATH=\"$PATH:/usr/bin:/bin\"";

// Runs the positional parameters, under timeout where there is one.
QString execLimited(double timeoutSeconds)
{
    return QStringLiteral("limit=$(%1; command -v timeout) && exec \"$limit\" -k 2 %2 \"$@\"; exec \"$@\"")
        .arg(QLatin1String(toolPath))
        .arg(remoteSeconds(timeoutSeconds));
}

} // namespace

QString exactReadWords(qint64 bytes)
{
    return QStringLiteral("%1; dd bs=%2 count=1 iflag=fullblock 2>/dev/null").arg(QLatin1String(toolPath)).arg(bytes);
}

qint64 remoteSeconds(double timeoutSeconds)
{
    const qint64 local = checkedInt64(std::ceil(timeoutSeconds), timeoutSeconds > 0 ? longestSeconds : 0);
    return std::clamp<qint64>(local, 0, longestSeconds - 1) + 1;
}

// The account's shell may be fish or csh, so the reader runs in /bin/sh, given as one single-quoted
// word without backslashes that every shell reads alike. dd with "fullblock" reads exactly the
// command's bytes and leaves the rest of the input to the command; the "." after them keeps the
// command's own trailing line feeds from the shell's stripping. A failed read fails the command.
RemoteCommand limited(const QString& command, double timeoutSeconds, const std::optional<QString>& input)
{
    // dd refuses "bs=0": an empty command is sent as one line feed, which runs nothing either.
    const QByteArray script = command.isEmpty() ? QByteArrayLiteral("\n") : command.toUtf8();
    const QString reader
        = QStringLiteral("script=$(%1 && echo .) "
                         "|| { echo \"The command could not be read on the server.\" >&2; exit 125; }; "
                         "set -- \"${SHELL:-/bin/sh}\" -c \"${script%.}\"; ")
              .arg(exactReadWords(script.size()));
    return {QStringLiteral("exec /bin/sh -c '") + reader + execLimited(timeoutSeconds) + u'\'',
            script + input.value_or(QString()).toUtf8()};
}

QString rootWords(double timeoutSeconds)
{
    return QStringLiteral("/bin/sh -c '") + execLimited(timeoutSeconds) + QStringLiteral("' kestrov-time-limit");
}

} // namespace kestrov::RemoteTimeLimit
