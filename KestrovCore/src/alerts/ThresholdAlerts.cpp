#include "alerts/ThresholdAlerts.h"

#include "alerts/ProcessLimits.h"
#include "json/UUIDText.h"
#include "model/GPULimits.h"
#include "model/StableID.h"
#include "text/NumberText.h"

#include <QStringList>

#include <algorithm>
#include <functional>

namespace kestrov::ThresholdAlerts {

namespace {

constexpr qsizetype listedZombies = 5;
constexpr qsizetype criticalZombies = 5;
constexpr qsizetype listedRunaways = 4;

// One alert of the server; the subject is part of its key only. The run is named on the alert but is no part
// of its identity: the log, the GPU and its memory are the server's, and the run shown beside them (the
// server's busiest) can change from one pass to the next while the condition stays the same.
KestrovAlert alert(const ServerConfig& server,
                   AlertSeverity severity,
                   const QString& title,
                   const QString& message,
                   const QString& subject,
                   const std::optional<QString>& runName,
                   const QDateTime& now)
{
    const QString key = QStringLiteral("alert:") + uuidText(server.id) + u':' + title + u':' + subject + u':';
    return KestrovAlert{StableID::uuid(key), severity, title, message, server.name, runName, now};
}

// The first GPU with the highest score.
const GPUStat* highest(const QList<GPUStat>& gpus, const std::function<double(const GPUStat&)>& score)
{
    const GPUStat* best = nullptr;
    double bestScore = 0;
    for (const GPUStat& gpu : gpus) {
        const double value = score(gpu);
        if (!best || value > bestScore) {
            best = &gpu;
            bestScore = value;
        }
    }
    return best;
}

double memoryFraction(const GPUStat& gpu)
{
    if (!(gpu.memoryTotalMB > 0))
        return 0;
    const double fraction = gpu.memoryUsedMB / gpu.memoryTotalMB;
    return fraction > 0 ? std::min(fraction, 1.0) : 0;
}

std::optional<KestrovAlert> temperatureAlert(const ServerConfig& server,
                                             const QList<GPUStat>& gpus,
                                             const std::optional<QString>& runName,
                                             const QDateTime& now)
{
    const GPUStat* hottest = highest(gpus, [](const GPUStat& gpu) { return gpu.temperatureC; });
    if (!hottest || !(hottest->temperatureC >= GPULimits::hotCelsius))
        return std::nullopt;
    const QString index = QString::number(hottest->index);
    return alert(server, AlertSeverity::warning, QStringLiteral("GPU temperature high"),
                 QStringLiteral("GPU ") + index + QStringLiteral(" is at ") + wholeNumberText(hottest->temperatureC)
                     + QStringLiteral(" C."),
                 QStringLiteral("gpu-") + index, runName, now);
}

std::optional<KestrovAlert> memoryAlert(const ServerConfig& server,
                                        const QList<GPUStat>& gpus,
                                        const std::optional<QString>& runName,
                                        const QDateTime& now)
{
    const GPUStat* fullest = highest(gpus, memoryFraction);
    if (!fullest || !(fullest->memoryTotalMB > 0))
        return std::nullopt;
    const double fraction = fullest->memoryUsedMB / fullest->memoryTotalMB;
    if (!(fraction >= GPULimits::fullMemoryShare))
        return std::nullopt;
    const QString percent = fraction > 1.0 ? QStringLiteral("100") : wholeNumberText(fraction * 100.0);
    const QString index = QString::number(fullest->index);
    return alert(server, AlertSeverity::warning, QStringLiteral("VRAM pressure"),
                 QStringLiteral("GPU ") + index + QStringLiteral(" is using ") + percent
                     + QStringLiteral(" percent of VRAM."),
                 QStringLiteral("gpu-") + index, runName, now);
}

// The first `count` processes, each written by `entry`, joined with ", ".
QString processList(const QList<const ProcessStat*>& processes,
                    qsizetype count,
                    const std::function<QString(const ProcessStat&)>& entry)
{
    QStringList entries;
    for (qsizetype i = 0; i < std::min(count, processes.size()); ++i)
        entries << entry(*processes[i]);
    return entries.join(QStringLiteral(", "));
}

QString pidPrefix(const ProcessStat& process)
{
    return process.owner + QStringLiteral(" pid ") + QString::number(process.pid) + u' ';
}

// The processes whose figure reaches the limit, largest figure first (equal ones keep their order).
QList<const ProcessStat*> overLimit(const QList<const ProcessStat*>& candidates,
                                    double limit,
                                    const std::function<double(const ProcessStat&)>& figure)
{
    QList<const ProcessStat*> over;
    for (const ProcessStat* process : candidates) {
        if (figure(*process) >= limit)
            over << process;
    }
    // Every figure kept compared at or above a limit, so none is NaN and the order is strict.
    std::stable_sort(over.begin(), over.end(),
                     [&figure](const ProcessStat* a, const ProcessStat* b) { return figure(*a) > figure(*b); });
    return over;
}

std::optional<KestrovAlert>
zombieAlert(const ServerConfig& server, const QList<const ProcessStat*>& candidates, const QDateTime& now)
{
    QList<const ProcessStat*> zombies;
    for (const ProcessStat* process : candidates) {
        if (ProcessLimits::isZombie(*process))
            zombies << process;
    }
    if (zombies.isEmpty())
        return std::nullopt;
    const QString list = processList(
        zombies, listedZombies, [](const ProcessStat& process) { return pidPrefix(process) + process.executable; });
    const qsizetype count = zombies.size();
    const QString message = QString::number(count) + QStringLiteral(" zombie process")
        + (count == 1 ? QString() : QStringLiteral("es")) + QStringLiteral(" visible on ") + server.name
        + QStringLiteral(": ") + list + QStringLiteral(". Check the parent process or service supervisor.");
    return alert(server, count >= criticalZombies ? AlertSeverity::critical : AlertSeverity::warning,
                 QStringLiteral("Zombie processes detected"), message, list, std::nullopt, now);
}

std::optional<KestrovAlert>
cpuAlert(const ServerConfig& server, const QList<const ProcessStat*>& candidates, const QDateTime& now)
{
    const double limit = ProcessLimits::cpuLimit(server);
    const QList<const ProcessStat*> over
        = overLimit(candidates, limit, [](const ProcessStat& process) { return process.cpuPercent; });
    if (over.isEmpty())
        return std::nullopt;
    const QString list = processList(over, listedRunaways, [](const ProcessStat& process) {
        return pidPrefix(process) + wholeNumberText(process.cpuPercent) + QStringLiteral("% ") + process.executable;
    });
    const bool critical = over.first()->cpuPercent >= ProcessLimits::criticalCPUFactor * limit;
    return alert(
        server, critical ? AlertSeverity::critical : AlertSeverity::warning, QStringLiteral("Process CPU runaway"),
        QStringLiteral("CPU threshold ") + wholeNumberText(limit) + QStringLiteral("% exceeded: ") + list + u'.', list,
        std::nullopt, now);
}

std::optional<KestrovAlert>
memoryRunawayAlert(const ServerConfig& server, const QList<const ProcessStat*>& candidates, const QDateTime& now)
{
    const double limit = ProcessLimits::memoryLimitGB(server);
    const QList<const ProcessStat*> over
        = overLimit(candidates, limit, [](const ProcessStat& process) { return process.residentMemoryGB(); });
    if (over.isEmpty())
        return std::nullopt;
    const QString list = processList(over, listedRunaways, [](const ProcessStat& process) {
        return pidPrefix(process) + fixedDecimalText(process.residentMemoryGB(), 1) + QStringLiteral(" GB ")
            + process.executable;
    });
    const bool critical = over.first()->residentMemoryGB() >= ProcessLimits::criticalMemoryFactor * limit;
    return alert(
        server, critical ? AlertSeverity::critical : AlertSeverity::warning, QStringLiteral("Process memory runaway"),
        QStringLiteral("RAM threshold ") + wholeNumberText(limit) + QStringLiteral(" GB exceeded: ") + list + u'.',
        list, std::nullopt, now);
}

void appendIf(QList<KestrovAlert>& alerts, std::optional<KestrovAlert> alert)
{
    if (alert)
        alerts << std::move(*alert);
}

} // namespace

QList<KestrovAlert> makeAlerts(const ServerConfig& server,
                               const std::optional<TrainingRun>& run,
                               const ParsedLogSignals& logSignals,
                               const QList<GPUStat>& gpus,
                               const QList<ProcessStat>& processes,
                               const QDateTime& now)
{
    const std::optional<QString> runName = run ? std::optional<QString>(run->name) : std::nullopt;
    const AlertSeverity logSeverity
        = logSignals.status == RunStatus::failed ? AlertSeverity::critical : AlertSeverity::warning;
    QList<KestrovAlert> alerts;
    for (const QString& warning : logSignals.warnings)
        alerts << alert(server, logSeverity, QStringLiteral("Log signal"), warning, warning, runName, now);
    appendIf(alerts, temperatureAlert(server, gpus, runName, now));
    appendIf(alerts, memoryAlert(server, gpus, runName, now));
    if (server.processAnomalyAlertsEnabled)
        alerts << makeProcessAlerts(server, processes, now);
    return alerts;
}

QList<KestrovAlert>
makeProcessAlerts(const ServerConfig& server, const QList<ProcessStat>& processes, const QDateTime& now)
{
    QList<const ProcessStat*> candidates;
    for (const ProcessStat& process : processes)
        candidates << &process;
    QList<KestrovAlert> alerts;
    appendIf(alerts, zombieAlert(server, candidates, now));
    appendIf(alerts, cpuAlert(server, candidates, now));
    appendIf(alerts, memoryRunawayAlert(server, candidates, now));
    return alerts;
}

} // namespace kestrov::ThresholdAlerts
