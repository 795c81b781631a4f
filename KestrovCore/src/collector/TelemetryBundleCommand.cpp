#include "collector/TelemetryBundleCommand.h"

#include "collection/MarkerSections.h"
#include "collector/TelemetrySection.h"
#include "runs/TrainingRuns.h"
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

// The process table, busiest first, cut to `rows`. With a pass token, ps's last column heading (never
// printed) and the program that cuts the table carry it, so both can be told from other processes.
QString processTableLine(qint64 rows, const QString& passToken)
{
    const QString ps = QStringLiteral("(ps -eo pid=,ppid=,user:32=,stat=,pcpu=,pmem=,etime=,rss=,comm=,args=");
    const QString fallback = QStringLiteral(" --sort=-pcpu 2>/dev/null || ps -axo pid=,ppid=,user=,stat=,%cpu=,"
                                            "%mem=,etime=,rss=,comm=,command= 2>/dev/null || true) | ");
    if (passToken.isEmpty())
        return ps + fallback + QStringLiteral("head -n ") + QString::number(rows);
    return ps + passToken + QStringLiteral(" --no-headers") + fallback + QStringLiteral("awk -v pass=") + passToken
        + QStringLiteral(" 'NR <= ") + QString::number(rows) + u'\'';
}

} // namespace

QString telemetryBundleCommand(const ServerConfig& server, const QString& passToken)
{
    const qint64 rows = std::clamp(server.processLimit, minimumProcessRows, maximumProcessRows);
    QStringList lines{
        markerTokenLine(),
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
        processTableLine(rows, passToken),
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
    if (!logPath.isEmpty()) {
        // Only a regular file: a pipe at that path would hold the script until its time-out.
        const QString quoted = ShellQuote::quoted(logPath);
        lines << QStringLiteral("[ -f %1 ] && tail -c %2 -- %1 2>/dev/null | tail -n 120 || true")
                     .arg(quoted, QString::number(TrainingRuns::logTailBytes));
    }
    return lines.join(u'\n');
}

} // namespace kestrov
