#include "collector/TelemetryCommand.h"

#include "collector/MarkerSections.h"
#include "collector/TelemetrySection.h"
#include "concurrent/ReadyFuture.h"
#include "text/ShellQuote.h"
#include "text/TextRules.h"

#include <QStringList>

#include <algorithm>

namespace kestrov {

namespace {

constexpr qint64 minimumProcessRows = 25;
constexpr qint64 maximumProcessRows = 5000;

QString markerLine(TelemetrySection section)
{
    return markerPrintLine(sectionMarker(section));
}

} // namespace

double remoteTimeoutSeconds(const ServerConfig& server, double extraSeconds, double floorSeconds)
{
    // In floating point: a connect time-out near the integer limit must not wrap around.
    return std::max(static_cast<double>(server.connectTimeoutSeconds) + extraSeconds, floorSeconds);
}

QString telemetryCommandLine(const QString& script, bool sudoEnabled, bool hasSudoPassword)
{
    const QString shell = QStringLiteral("bash -lc ") + ShellQuote::quoted(script);
    if (!sudoEnabled)
        return shell;
    return QStringLiteral("sudo ") + (hasSudoPassword ? QStringLiteral("-S") : QStringLiteral("-n"))
        + QStringLiteral(" -p '' ") + shell;
}

QFuture<std::optional<QString>> telemetrySudoPassword(const KeychainPasswordStore& passwords,
                                                      const ServerConfig& server)
{
    if (auto own = TextRules::trimmedOrAbsent(server.sudoPassword))
        return readyFuture(std::move(own));
    if (!server.sudoUsesSSHPassword)
        return readyFuture(std::optional<QString>());
    return passwords.passwordAsync(server).then(
        QtFuture::Launch::Sync, [record = server.password](const PasswordRead& saved) -> std::optional<QString> {
            if (saved && *saved)
                return **saved;
            return TextRules::trimmedOrAbsent(record);
        });
}

QFuture<CommandOutput> runTelemetryCommand(const CollectionContext& context,
                                           const QString& script,
                                           const ServerConfig& server,
                                           double timeoutSeconds)
{
    if (!server.sudoEnabled)
        return context.runner->runAsync(telemetryCommandLine(script, false, false), server, timeoutSeconds);
    return telemetrySudoPassword(context.passwords, server)
        .then(QtFuture::Launch::Sync,
              [runner = context.runner, script, server, timeoutSeconds](const std::optional<QString>& password) {
                  std::optional<QString> input;
                  if (password)
                      input = *password + u'\n';
                  return runner->runAsync(telemetryCommandLine(script, true, password.has_value()), server,
                                          timeoutSeconds, input);
              })
        .unwrap();
}

QString telemetryBundleCommand(const ServerConfig& server)
{
    const qint64 rows = std::clamp(server.processLimit, minimumProcessRows, maximumProcessRows);
    QStringList lines{
        markerLine(TelemetrySection::gpu),
        QStringLiteral("command -v nvidia-smi >/dev/null 2>&1 && nvidia-smi "
                       "--query-gpu=index,name,utilization.gpu,memory.used,memory.total,temperature.gpu,"
                       "power.draw,power.limit,fan.speed,clocks.current.sm,clocks.current.memory,"
                       "ecc.errors.uncorrected.aggregate.total,pcie.link.gen.current,pcie.link.width.current,"
                       "pstate --format=csv,noheader,nounits || true"),
        markerLine(TelemetrySection::gpuProcesses),
        QStringLiteral("command -v nvidia-smi >/dev/null 2>&1 && nvidia-smi "
                       "--query-compute-apps=pid,process_name,used_memory,gpu_bus_id "
                       "--format=csv,noheader,nounits 2>/dev/null || true"),
        markerLine(TelemetrySection::processes),
        QStringLiteral("(ps -eo pid=,ppid=,user:32=,stat=,pcpu=,pmem=,etime=,rss=,comm=,args= --sort=-pcpu "
                       "2>/dev/null || ps -axo pid=,ppid=,user=,stat=,%cpu=,%mem=,etime=,rss=,comm=,command= "
                       "2>/dev/null || true) | head -n ")
            + QString::number(rows),
        markerLine(TelemetrySection::cpuThermal),
        QStringLiteral("for z in /sys/class/thermal/thermal_zone*; do t=$(cat $z/type 2>/dev/null); "
                       "v=$(cat $z/temp 2>/dev/null); [ -n \"$t\" ] && [ -n \"$v\" ] && "
                       "printf '%s\\t%s\\n' \"$t\" \"$v\"; done 2>/dev/null || true"),
        markerLine(TelemetrySection::diskIO),
        QStringLiteral("{ echo '---DPRE---'; cat /proc/diskstats 2>/dev/null; echo '---DMID---'; sleep 1; "
                       "cat /proc/diskstats 2>/dev/null; echo '---DEND---'; } 2>/dev/null || true"),
        markerLine(TelemetrySection::loadAvg),
        QStringLiteral("cat /proc/loadavg 2>/dev/null || true"),
        markerLine(TelemetrySection::log),
    };
    const QString logPath
        = server.logPaths.isEmpty() ? QString() : TextRules::trimmed(server.logPaths.first()).toString();
    if (!logPath.isEmpty())
        lines << QStringLiteral("tail -n 120 ") + ShellQuote::quoted(logPath) + QStringLiteral(" 2>/dev/null || true");
    return lines.join(u'\n');
}

} // namespace kestrov
