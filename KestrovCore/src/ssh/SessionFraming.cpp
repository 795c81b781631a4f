#include "ssh/SessionFraming.h"

#include <QList>

namespace kestrov::SessionFraming {

namespace {

// The longest header line the loop writes: a nonce and three numbers.
constexpr qsizetype longestHeader = 256;

std::optional<qint64> size(const QByteArray& field, qint64 most)
{
    bool ok = false;
    const qint64 value = field.toLongLong(&ok);
    if (!ok || value < 0 || value > most)
        return std::nullopt;
    return value;
}

} // namespace

// Like RemoteTimeLimit's reader, the loop runs in /bin/sh, started by one single-quoted word without
// backslashes that every login shell reads alike, and finds its own tools in /usr/bin or /bin when the
// session's PATH is bare, while each command keeps that PATH. The loop itself comes first on the
// session's input, read to its exact length and run by eval: every subshell the loop forks for a
// command shows the shell's arguments in the process list, which the server reports on every pass,
// so those arguments stay a few dozen bytes rather than the loop's whole text. They end with the
// session's name and nonce, so that the loop can still be told apart there.
// A command's input comes as one base64 line and a line ".", read by the shell itself before the
// command runs: no program's arguments (which every account sees in the process list) carry its size,
// and a session that ends within it runs nothing. The input then reaches the command through a pipe
// of its own, so the command can never read the next request. Each stream passes through head,
// which ends a flooding command with SIGPIPE one byte past the limit, rather than the server's disk
// filling. One wc measures both files (a process each was a tenth of what the loop cost a command).
// When head cannot write the session's files (a full temporary folder), the loop answers
// "<nonce> full" in place of a cut answer. The session's folder goes with the loop however it ends:
// at the end of its input, or on a hang-up, an interrupt, a termination or a write to a connection
// that has gone (SIGPIPE, which would otherwise end the shell on the spot), the traps being set before
// the folder is made. A signal that comes while a command runs takes effect once that command has
// ended, which its time limit bounds. A failed read ends the loop, and the client takes an ended
// session for a dead one.
RemoteTimeLimit::RemoteCommand loopCommand(const QByteArray& readyNonce, qint64 limitBytes)
{
    const QByteArray loop
        = QStringLiteral(
              "P=$PATH; PATH=\"$PATH:/usr/bin:/bin\"; t=$(command -v timeout); "
              "d=; z() { [ -z \"$d\" ] || rm -rf \"$d\"; }; trap z 0; trap \"exit 129\" 1; "
              "trap \"exit 130\" 2; trap \"exit 141\" 13; trap \"exit 143\" 15; "
              "command -v dd >/dev/null && command -v head >/dev/null && command -v base64 >/dev/null "
              "&& d=$(mktemp -d) || exit 125; "
              "echo kestrov-session %1; "
              "while read -r n c i s; do "
              "x=$(dd bs=$c count=1 iflag=fullblock 2>/dev/null && echo .) || exit 125; "
              "v=; if [ \"$i\" -gt 0 ]; then "
              "v=$(while IFS= read -r b; do [ \"$b\" = . ] && exit 0; echo \"$b\"; done; exit 1) || exit 125; "
              "fi; echo \"$n\"; "
              "l=; [ -z \"$t\" ] || l=\"$t -k 2 $s\"; "
              "r=$( { { { if [ \"$i\" -gt 0 ]; then echo \"$v\" | base64 -d; fi; } "
              "| { PATH=$P $l \"${SHELL:-/bin/sh}\" -c \"${x%.}\" 2>&1 1>&3 3>&- 4>&-; echo $? >&4; } "
              "| { head -c %2 >\"$d/e\" || echo F >&4; }; } 3>&1 "
              "| { head -c %2 >\"$d/o\" || echo F >&4; }; } 4>&1 ); "
              "case $r in *F*) echo \"$n full\"; continue ;; esac; [ -n \"$r\" ] || r=255; "
              "set -- $(cd \"$d\" && wc -c o e); echo \"$n $r $1 $3\"; cat \"$d/o\" \"$d/e\"; "
              "done")
              .arg(QString::fromLatin1(readyNonce))
              .arg(limitBytes + 1)
              .toUtf8();
    const QString reader
        = QStringLiteral("loop=$(%1) || exit 125; eval \"$loop\"").arg(RemoteTimeLimit::exactReadWords(loop.size()));
    return {QStringLiteral("exec /bin/sh -c '") + reader + QStringLiteral("' kestrov-session ")
                + QString::fromLatin1(readyNonce),
            loop};
}

QString storageFullMessage()
{
    return QStringLiteral("The server's temporary folder is full: the command's output could not be kept there.");
}

QByteArray readyLine(const QByteArray& readyNonce)
{
    return "kestrov-session " + readyNonce + '\n';
}

std::optional<qsizetype> readyEnd(const QByteArray& written, const QByteArray& readyNonce)
{
    const QByteArray line = readyLine(readyNonce);
    if (written.startsWith(line))
        return line.size();
    const qsizetype at = written.indexOf('\n' + line);
    if (at < 0)
        return std::nullopt;
    return at + 1 + line.size();
}

// dd refuses "bs=0": an empty command is sent as one line feed, which runs nothing either.
QByteArray
request(const QByteArray& nonce, const QString& command, double timeoutSeconds, const std::optional<QString>& input)
{
    const QByteArray script = command.isEmpty() ? QByteArrayLiteral("\n") : command.toUtf8();
    const QByteArray stdinBytes = input.value_or(QString()).toUtf8();
    const QByteArray encodedInput = stdinBytes.isEmpty() ? QByteArray() : stdinBytes.toBase64() + "\n.\n";
    return nonce + ' ' + QByteArray::number(script.size()) + ' ' + (stdinBytes.isEmpty() ? '0' : '1') + ' '
        + QByteArray::number(RemoteTimeLimit::remoteSeconds(timeoutSeconds)) + '\n' + script + encodedInput;
}

ReplyReader::ReplyReader(QByteArray nonce, qint64 limitBytes)
    : m_nonce(std::move(nonce))
    , m_limitBytes(limitBytes)
{
}

ReplyReader::State ReplyReader::feed(const QByteArray& bytes)
{
    if (m_state != State::pending)
        return m_state = bytes.isEmpty() ? m_state : State::garbled;
    m_buffer += bytes;
    if (!m_outputBytes && parseHeader() != State::pending)
        return m_state;
    if (!m_outputBytes)
        return m_state;
    const qint64 expected = *m_outputBytes + m_errorBytes;
    if (m_buffer.size() < expected)
        return m_state;
    if (m_buffer.size() > expected)
        return m_state = State::garbled;
    m_reply.output = m_buffer.left(*m_outputBytes);
    m_reply.errors = m_buffer.mid(*m_outputBytes);
    m_buffer.clear();
    return m_state = State::done;
}

// The lines leave the buffer once read (the nonce alone, then the header); what follows is the body.
ReplyReader::State ReplyReader::parseHeader()
{
    const qsizetype end = m_buffer.indexOf('\n');
    if (end < 0)
        return m_state = m_buffer.size() > longestHeader ? State::garbled : State::pending;
    const QList<QByteArray> fields = m_buffer.left(end).simplified().split(' ');
    m_buffer.remove(0, end + 1);
    if (!m_taken) {
        if (fields.size() != 1 || fields[0] != m_nonce)
            return m_state = State::garbled;
        m_taken = true;
        return parseHeader();
    }
    if (fields.size() == 2 && fields[0] == m_nonce && fields[1] == "full") {
        m_reply.storageFull = true;
        return m_state = m_buffer.isEmpty() ? State::done : State::garbled;
    }
    bool statusOK = false;
    const int status = fields.size() == 4 ? fields[1].toInt(&statusOK) : 0;
    const std::optional<qint64> output = fields.size() == 4 ? size(fields[2], m_limitBytes + 1) : std::nullopt;
    const std::optional<qint64> errors = fields.size() == 4 ? size(fields[3], m_limitBytes + 1) : std::nullopt;
    if (fields.size() != 4 || fields[0] != m_nonce || !statusOK || !output || !errors)
        return m_state = State::garbled;
    m_reply.status = status;
    m_outputBytes = *output;
    m_errorBytes = *errors;
    return m_state;
}

} // namespace kestrov::SessionFraming
