#include "collector/TelemetryBundleCommand.h"

#include "collection/MarkerSections.h"
#include "collection/OwnProcessTree.h"
#include "collector/TelemetrySection.h"
#include "parsers/ProcessStatParser.h"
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

// The GPU processes, printed as nvidia-smi reports them and kept in $kestrov_gpu for the table's cut.
const QString gpuProcessesLine = QStringLiteral(
    "kestrov_gpu=$(command -v nvidia-smi >/dev/null 2>&1 && nvidia-smi "
    "--query-compute-apps=pid,process_name,used_memory,gpu_bus_id --format=csv,noheader,nounits 2>/dev/null || "
    "true); [ -z \"$kestrov_gpu\" ] || printf '%s\\n' \"$kestrov_gpu\"");

// awk's start: the pids of those rows, as keys of `held`. They come in on descriptor 3 (withGPURows),
// never as an argument: a server with tens of thousands of GPU processes makes a list longer than the
// kernel lets one argument be, and the table's awk would not start at all.
const QString heldPids = QStringLiteral("BEGIN { while ((getline l < \"/dev/fd/3\") > 0) if (split(l, f, \",\") && "
                                        "f[1] ~ /^ *[0-9]+ *$/) held[f[1] + 0] = 1 } ");

// `pipeline` with the GPU rows on descriptor 3, through a pipe (in plain sh words: the script also runs
// where sh reads it).
QString withGPURows(const QString& pipeline)
{
    return QStringLiteral("printf '%s\\n' \"$kestrov_gpu\" | { ") + pipeline + QStringLiteral("; } 3<&0");
}

// The process table, busiest first, cut to `rows`, and every process that holds GPU memory wherever it
// stands: a notebook kernel or a job waiting on I/O holds its memory at almost no CPU, and cut off it
// would leave that memory with no owner, command or run. With a pass token, ps's last column heading
// (never printed) and the program that cuts the table carry it. That program leaves out this
// program's own processes (OwnProcessTree) before it cuts, so that they take no row of the table: the
// session loops, the commands of every session and their children, from whatever pass or screen; and
// it names, in a last line, those of them that carry the token. Any account can copy the token, or a
// session loop's whole command line, into a command line of its own, but none can put a process under
// this program's connection; such a copy stays in the table.
QString processTableLine(qint64 rows, const QString& passToken)
{
    const QString ps = QStringLiteral("(ps -eo ") + QLatin1StringView(ProcessStatParser::psColumns);
    const QString fallback = QStringLiteral(" --sort=-pcpu 2>/dev/null || ps -axo pid=,ppid=,user=,stat=,%cpu=,"
                                            "%mem=,etime=,rss=,comm=,command= 2>/dev/null || true) | ");
    if (passToken.isEmpty())
        return withGPURows(ps + fallback + QStringLiteral("awk '") + heldPids
                           + QStringLiteral("NR <= %1 || ($1 in held)'").arg(rows));
    const QString ownRows
        = QStringLiteral("%3%4{ row[NR] = $0; id[NR] = $1; up[$1] = $2; comm[$1] = $9 } "
                         "index($0, pass) { carries[$1] = 1 } "
                         "END { for (p = self; (p in up) && !(p in chain); p = up[p]) chain[p] = 1; "
                         "top = anchor(self); own = \"\"; kept = 0; "
                         "for (r = 1; r <= NR; r++) { p = id[r]; "
                         "if (within(p, top) || ((p in carries) && (p in chain))) { "
                         "if (p in carries) own = own \" \" p; continue } "
                         "if (++kept <= %1 || (p in held)) print row[r] } "
                         "print \"%2 \" pass own }'")
              .arg(QString::number(rows), QLatin1String(passProcessesTag), heldPids, OwnProcessTree::awkFunctions());
    return withGPURows(ps + passToken + QStringLiteral(" --no-headers") + fallback + QStringLiteral("awk -v pass=")
                       + passToken + QStringLiteral(" -v self=$$ '") + ownRows);
}

// Two copies of the kernel's disk counters a second apart, between the DISK_IO delimiter lines. Both
// are read by the shell itself (a cat each was two processes a pass) before either is printed, so the
// interval stays the second whatever holds the printing up.
const QString diskSample = QStringLiteral(
    "{ mapfile -t kestrov_d0 < /proc/diskstats; sleep 1; mapfile -t kestrov_d1 < /proc/diskstats; "
    "echo '---DPRE---'; [ ${#kestrov_d0[@]} -gt 0 ] && printf '%s\\n' \"${kestrov_d0[@]}\"; echo '---DMID---'; "
    "[ ${#kestrov_d1[@]} -gt 0 ] && printf '%s\\n' \"${kestrov_d1[@]}\"; echo '---DEND---'; } 2>/dev/null");

// The bundle's first line: the disk sample starts beside the rest of the bundle, on a descriptor of its
// own, so that its second of waiting overlaps the GPU and process reads instead of following them.
const QString diskSampleStart
    = QStringLiteral("{ exec {kestrov_disk}< <(") + diskSample + QStringLiteral("); } 2>/dev/null || kestrov_disk=");

// Where the disk sample started beside the bundle, its text once it has ended; else the sample taken now.
const QString diskSampleRead
    = QStringLiteral(
          "if [ -n \"$kestrov_disk\" ]; then mapfile -t -u \"$kestrov_disk\" kestrov_dio; exec {kestrov_disk}<&-; "
          "[ ${#kestrov_dio[@]} -gt 0 ] && printf '%s\\n' \"${kestrov_dio[@]}\"; else ")
    + diskSample + QStringLiteral("; fi 2>/dev/null || true");

// The CPU_THERMAL, DISK_IO and LOADAVG sections, each with its marker line; `disk` prints the DISK_IO
// section's text.
QStringList sensorLines(const QString& disk)
{
    return {
        markerLine(TelemetrySection::cpuThermal),
        // Read by the shell itself: a cat per zone and value was two processes per row on every pass.
        QStringLiteral("for z in /sys/class/thermal/thermal_zone*; do t=; v=; read -r t < \"$z/type\"; "
                       "read -r v < \"$z/temp\"; [ -n \"$t\" ] && [ -n \"$v\" ] && "
                       "printf '%s\\t%s\\n' \"$t\" \"$v\"; done 2>/dev/null || true"),
        markerLine(TelemetrySection::diskIO),
        disk,
        markerLine(TelemetrySection::loadAvg),
        QStringLiteral("{ read -r l < /proc/loadavg && printf '%s\\n' \"$l\"; } 2>/dev/null || true"),
    };
}

} // namespace

QString telemetryBundleCommand(const ServerConfig& server, const QString& passToken)
{
    const qint64 rows = std::clamp(server.processLimit, minimumProcessRows, maximumProcessRows);
    QStringList lines{
        markerTokenLine(),
        diskSampleStart,
        markerLine(TelemetrySection::gpu),
        QStringLiteral("command -v nvidia-smi >/dev/null 2>&1 && nvidia-smi "
                       "--query-gpu=index,name,utilization.gpu,memory.used,memory.total,temperature.gpu,"
                       "power.draw,power.limit,fan.speed,clocks.current.sm,clocks.current.memory,"
                       "ecc.errors.uncorrected.aggregate.total,pcie.link.gen.current,pcie.link.width.current,"
                       "pstate,pci.bus_id --format=csv,noheader,nounits || true"),
        markerLine(TelemetrySection::gpuProcesses),
        gpuProcessesLine,
        markerLine(TelemetrySection::processes),
        processTableLine(rows, passToken),
    };
    lines << sensorLines(diskSampleRead);
    lines << markerLine(TelemetrySection::log);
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

QString sensorsCommand()
{
    return (QStringList{markerTokenLine()} << sensorLines(diskSample + QStringLiteral(" || true"))).join(u'\n');
}

QSet<qint64> passProcessIDs(QStringView processesSection, QStringView passToken)
{
    QSet<qint64> pids;
    if (passToken.isEmpty())
        return pids;
    for (const QStringView line : TextRules::lines(processesSection)) {
        // Every other line is a row of the table, some of them long: only the tag's line is split.
        const QStringView trimmed = TextRules::trimmed(line);
        if (!trimmed.startsWith(QLatin1String(passProcessesTag)))
            continue;
        const QList<QStringView> words = trimmed.split(u' ', Qt::SkipEmptyParts);
        if (words.size() < 2 || words[0] != QLatin1String(passProcessesTag) || words[1] != passToken)
            continue;
        for (const QStringView word : words.sliced(2)) {
            if (const std::optional<qint64> pid = TextRules::readInt64(word))
                pids.insert(*pid);
        }
        break;
    }
    return pids;
}

} // namespace kestrov
