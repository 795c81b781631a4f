#include "termination/ProcessSignalScripts.h"

#include "collection/OwnProcessTree.h"
#include "parsers/ProcessStatParser.h"
#include "text/TextRules.h"

#include <QStringList>

namespace kestrov::ProcessSignalScripts {

namespace {

using L = QLatin1StringView;

const L processMarker("__KESTROV_PROCESS_SIGNAL_PS__");
const L gpuMarker("__KESTROV_PROCESS_SIGNAL_GPU__");
const L ownMarker("__KESTROV_PROCESS_SIGNAL_OWN__");
const L stillRunningMarker("__KESTROV_PROCESS_SIGNAL_STILL_RUNNING__");
const L notRunningMarker("__KESTROV_PROCESS_SIGNAL_NOT_RUNNING__");
const L killRefusedMarker("__KESTROV_PROCESS_SIGNAL_KILL_REFUSED__");
const L killNoProcessMarker("__KESTROV_PROCESS_SIGNAL_KILL_NO_PROCESS__");

QString printMarker(L marker)
{
    return QStringLiteral("printf '%s\\n' '") + marker + u'\'';
}

std::optional<QString> partOfMarker(QStringView trimmedLine)
{
    if (trimmedLine == processMarker)
        return QStringLiteral("process");
    if (trimmedLine == gpuMarker)
        return QStringLiteral("gpu");
    if (trimmedLine == ownMarker)
        return QStringLiteral("own");
    return std::nullopt;
}

// The text after the refusal marker: kill's exit status on the first line, then what kill printed.
QString killErrorAfter(QStringView output, qsizetype markerEnd)
{
    QList<QStringView> lines = TextRules::lines(output.sliced(markerEnd));
    const QString status = lines.isEmpty() ? QString() : TextRules::trimmed(lines.takeFirst()).toString();
    QStringList words;
    for (QStringView line : lines) {
        const QStringView trimmed = TextRules::trimmed(line);
        if (!trimmed.isEmpty())
            words << trimmed.toString();
    }
    if (!words.isEmpty())
        return words.join(u' ');
    return QStringLiteral("kill exited with status ") + status;
}

} // namespace

QString processSignalPreflightCommand(qint64 pid)
{
    return QStringList{
        printMarker(processMarker),
        QStringLiteral("ps -p %1 -o %2 2>/dev/null || true")
            .arg(QString::number(pid), QLatin1StringView(ProcessStatParser::psColumns)),
        printMarker(gpuMarker),
        QStringLiteral("command -v nvidia-smi >/dev/null 2>&1 && nvidia-smi "
                       "--query-compute-apps=pid,process_name,used_memory,gpu_bus_id --format=csv,noheader,nounits "
                       "2>/dev/null || true"),
        printMarker(ownMarker),
        QStringLiteral(
            "(ps -eo pid=,ppid=,comm= 2>/dev/null || ps -axo pid=,ppid=,comm= 2>/dev/null) | awk -v self=$$ "
            "-v pid=%1 '%2{ up[$1] = $2; comm[$1] = $3 } END { if (within(pid, anchor(self))) print \"own\" }' "
            "|| true")
            .arg(QString::number(pid), OwnProcessTree::awkFunctions()),
    }
        .join(u'\n');
}

bool isOwnProcess(const QMap<QString, QString>& parts)
{
    return TextRules::trimmed(parts.value(QStringLiteral("own"))) == u"own";
}

QMap<QString, QString> parseProcessSignalBundle(QStringView output)
{
    QMap<QString, QString> parts;
    std::optional<QString> current;
    // Only line feeds cut: a carriage return inside a tool's output stays in its line.
    for (const QStringView line : output.split(u'\n')) {
        if (auto part = partOfMarker(TextRules::trimmed(line))) {
            current = std::move(part);
            if (!parts.contains(*current))
                parts.insert(*current, QString());
            continue;
        }
        if (current) {
            QString& text = parts[*current];
            text += line;
            text += u'\n';
        }
    }
    return parts;
}

QString processSignalCommand(RemoteProcessSignal signal, qint64 pid)
{
    const QString p = QString::number(pid);
    // kill's own failure decides before any verification: a refused signal must not read as sent.
    // Its words are taken in the C locale so that the user reads the same English text everywhere,
    // and `ps -p` (which needs no permission on the process) tells a vanished pid from a refusal.
    return QStringList{
        QStringLiteral("kill_error=$(export LC_ALL=C; kill -%1 %2 2>&1)").arg(rawValue(signal), p),
        QStringLiteral("kill_status=$?"),
        QStringLiteral("if [ \"$kill_status\" -ne 0 ]; then"),
        QStringLiteral("    if ps -p %1 >/dev/null 2>&1; then").arg(p),
        QStringLiteral("        ") + printMarker(killRefusedMarker),
        QStringLiteral("    else"),
        QStringLiteral("        ") + printMarker(killNoProcessMarker),
        QStringLiteral("    fi"),
        QStringLiteral("    printf '%s\\n' \"$kill_status\" \"$kill_error\""),
        QStringLiteral("    exit 0"),
        QStringLiteral("fi"),
        QStringLiteral("sleep 1"),
        QStringLiteral("if kill -0 %1 2>/dev/null; then").arg(p),
        QStringLiteral("    ") + printMarker(stillRunningMarker),
        QStringLiteral("else"),
        QStringLiteral("    ") + printMarker(notRunningMarker),
        QStringLiteral("fi"),
    }
        .join(u'\n');
}

SignalReport readSignalReport(QStringView output)
{
    using Verification = RemoteProcessTerminationVerification;
    if (output.contains(killNoProcessMarker))
        return {SignalReport::Kind::processGone, Verification::notRunning, {}};
    if (const qsizetype at = output.indexOf(killRefusedMarker); at >= 0)
        return {SignalReport::Kind::refused, Verification::unknown,
                killErrorAfter(output, at + killRefusedMarker.size())};
    if (output.contains(notRunningMarker))
        return {SignalReport::Kind::delivered, Verification::notRunning, {}};
    if (output.contains(stillRunningMarker))
        return {SignalReport::Kind::delivered, Verification::stillRunning, {}};
    return {SignalReport::Kind::delivered, Verification::unknown, {}};
}

} // namespace kestrov::ProcessSignalScripts
