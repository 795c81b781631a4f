#include "collection/ProcessClassification.h"

#include <QRegularExpression>

#include <initializer_list>
#include <optional>

namespace kestrov::ProcessClassification {

namespace {

using L = QLatin1StringView;

// The rules read the executable and command lower-cased. Every text they look for is ASCII, so
// comparing without case (Unicode case folding) finds exactly what lower-casing would, without
// copying a command line that may be kilobytes long.
bool has(QStringView text, L needle)
{
    return text.contains(needle, Qt::CaseInsensitive);
}

bool hasAny(QStringView text, std::initializer_list<L> needles)
{
    for (const L needle : needles) {
        if (has(text, needle))
            return true;
    }
    return false;
}

bool is(QStringView text, L value)
{
    return text.compare(value, Qt::CaseInsensitive) == 0;
}

// The server's time limit around a remote command (see RemoteTimeLimit): "<dir>/timeout -k 2
// <seconds> <shell> -c <command>" around what the account runs, "<dir>/timeout -k 2 <seconds> bash
// -lc ..." around what root runs. The process inside it, as ps shows that one.
std::optional<ProcessStat> insideTimeLimit(const ProcessStat& process)
{
    if (!is(process.executable, L("timeout")))
        return std::nullopt;
    static const QRegularExpression wrapper(QStringLiteral("^(?:\\S*/)?timeout -k 2 \\d+ (?:\\S+ -c )?((\\S+).*)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = wrapper.match(process.command);
    if (!match.hasMatch())
        return std::nullopt;
    ProcessStat inner = process;
    inner.command = match.captured(1);
    const QString program = match.captured(2);
    inner.executable = program.mid(program.lastIndexOf(u'/') + 1);
    return inner;
}

} // namespace

const QSet<QString>& systemOwners()
{
    static const QSet<QString> owners{
        QStringLiteral("root"),
        QStringLiteral("daemon"),
        QStringLiteral("messagebus"),
        QStringLiteral("systemd-network"),
        QStringLiteral("systemd-resolve"),
        QStringLiteral("systemd-timesync"),
        QStringLiteral("nobody"),
        QStringLiteral("dbus"),
        QStringLiteral("syslog"),
    };
    return owners;
}

bool isSystemOwner(QStringView owner)
{
    return systemOwners().contains(owner.toString().toLower());
}

bool isTelemetryHelperProcess(const ProcessStat& process)
{
    if (const std::optional<ProcessStat> inner = insideTimeLimit(process))
        return isTelemetryHelperProcess(*inner);
    const QStringView exe = process.executable;
    const QStringView cmd = process.command;

    // Every text of the first rule holds "kestrov": one scan rules it out for nearly every process.
    if (has(cmd, L("kestrov"))
        && hasAny(cmd,
                  {L("__kestrov_section_"), L("__kestrov_network_"), L("__kestrov_process_signal_"),
                   L("kestrov_agent.py"), L("kestrov-agent")}))
        return true;
    if (has(cmd, L("/v1/export?days=")) && has(cmd, L("curl")))
        return true;
    if (is(exe, L("ps"))
        && (hasAny(cmd, {L("ps -eo pid="), L("ps -axo pid=")}) || (has(cmd, L("ps -p ")) && has(cmd, L("user:32=")))))
        return true;
    if (is(exe, L("w")) && (is(cmd, L("w")) || is(cmd, L("[w]")) || cmd.startsWith(L("w -h"), Qt::CaseInsensitive)))
        return true;
    if (is(exe, L("last")) || is(exe, L("lastcomm")))
        return true;
    if (has(cmd, L("landscape-sysinfo")) || exe.startsWith(L("landscape-sysin"), Qt::CaseInsensitive))
        return true;
    if (is(exe, L("nvidia-smi")) && has(cmd, L("--query-")))
        return true;
    // The log section reads the log's last 64 kB, then its last 120 lines.
    if (is(exe, L("tail")) && hasAny(cmd, {L("tail -n 120"), L("tail -c 65536 -- ")}))
        return true;
    if (is(exe, L("ss")) && hasAny(cmd, {L("ss -h -tunap"), L("ss -tunap")}))
        return true;
    if (is(exe, L("ip")) && has(cmd, L("ip -brief address")))
        return true;
    return is(exe, L("cat")) && has(cmd, L("/proc/net/dev"));
}

bool isPassHelperProcess(const ProcessStat& process, const PassProcesses& pass)
{
    return !pass.token.isEmpty() && pass.pids.contains(process.pid) && pass.owners.contains(process.owner)
        && process.command.contains(pass.token);
}

} // namespace kestrov::ProcessClassification
