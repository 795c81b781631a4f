#include "alerts/ThresholdAlerts.h"

#include "alerts/ProcessLimits.h"
#include "json/UUIDText.h"
#include "model/GPULimits.h"
#include "model/StableID.h"
#include "text/NumberText.h"

#include <QHash>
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
// one holding most of the GPU's memory) can change from one pass to the next while the condition stays the same.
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

// The processes on one GPU, largest holder first, and the run they hold most of its memory for.
struct GPUHolders {
    QList<AlertProcessEntry> processes;
    std::optional<QString> runName;
};

// A process belongs to its owner's run, or to the run of the whole server when no run is its owner's.
GPUHolders holdersOf(const GPUStat& gpu,
                     const QList<GPUStat>& gpus,
                     const QList<TrainingRun>& runs,
                     const QList<ProcessStat>& processes)
{
    QList<const ProcessStat*> on;
    for (const ProcessStat& process : processes) {
        if (gpu.mayHold(process, gpus))
            on.append(&process);
    }
    std::ranges::stable_sort(on, std::ranges::greater(), [](const ProcessStat* p) { return *p->gpuMemoryMB; });
    GPUHolders holders;
    QHash<const TrainingRun*, double> memoryByRun;
    const auto serverRun = std::ranges::find_if(runs, [](const TrainingRun& run) { return !run.owner; });
    for (const ProcessStat* process : on) {
        holders.processes.append({process->owner, process->pid, {}});
        const auto own = std::ranges::find(runs, std::optional(process->owner), &TrainingRun::owner);
        const auto run = own != runs.end() ? own : serverRun;
        if (run != runs.end())
            memoryByRun[&*run] += std::max(*process->gpuMemoryMB, 0.0);
    }
    const TrainingRun* largest = nullptr;
    for (const TrainingRun& run : runs) {
        const auto held = memoryByRun.constFind(&run);
        if (held != memoryByRun.cend() && (!largest || *held > memoryByRun.value(largest)))
            largest = &run;
    }
    if (largest)
        holders.runName = largest->name;
    return holders;
}

KestrovAlert gpuAlert(const ServerConfig& server,
                      const GPUStat& gpu,
                      const GPUHolders& holders,
                      const QString& title,
                      const QString& message,
                      const QDateTime& now)
{
    KestrovAlert made = alert(server, AlertSeverity::warning, title, message,
                              QStringLiteral("gpu-") + QString::number(gpu.index), holders.runName, now);
    made.gpuIndex = gpu.index;
    made.processes = holders.processes;
    return made;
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
                                             const QList<TrainingRun>& runs,
                                             const QList<ProcessStat>& processes,
                                             const QDateTime& now)
{
    const GPUStat* hottest = highest(gpus, [](const GPUStat& gpu) { return gpu.temperatureC; });
    if (!hottest || !(hottest->temperatureC >= GPULimits::hotCelsius))
        return std::nullopt;
    return gpuAlert(server, *hottest, holdersOf(*hottest, gpus, runs, processes),
                    QStringLiteral("GPU temperature high"),
                    QStringLiteral("GPU ") + QString::number(hottest->index) + QStringLiteral(" is at ")
                        + wholeNumberText(hottest->temperatureC) + QStringLiteral(" C."),
                    now);
}

std::optional<KestrovAlert> memoryAlert(const ServerConfig& server,
                                        const QList<GPUStat>& gpus,
                                        const QList<TrainingRun>& runs,
                                        const QList<ProcessStat>& processes,
                                        const QDateTime& now)
{
    const GPUStat* fullest = highest(gpus, memoryFraction);
    if (!fullest || !(fullest->memoryTotalMB > 0))
        return std::nullopt;
    const double fraction = fullest->memoryUsedMB / fullest->memoryTotalMB;
    if (!(fraction >= GPULimits::fullMemoryShare))
        return std::nullopt;
    const QString percent = fraction > 1.0 ? QStringLiteral("100") : wholeNumberText(fraction * 100.0);
    return gpuAlert(server, *fullest, holdersOf(*fullest, gpus, runs, processes), QStringLiteral("VRAM pressure"),
                    QStringLiteral("GPU ") + QString::number(fullest->index) + QStringLiteral(" is using ") + percent
                        + QStringLiteral(" percent of VRAM."),
                    now);
}

// The first `count` processes, each written by `entry`: the alert's entries and their texts joined with ", ".
struct Listed {
    QList<AlertProcessEntry> entries;
    QString text;
};

Listed processList(const QList<const ProcessStat*>& processes,
                   qsizetype count,
                   const std::function<QString(const ProcessStat&)>& entry)
{
    Listed listed;
    QStringList texts;
    for (qsizetype i = 0; i < std::min(count, processes.size()); ++i) {
        texts << entry(*processes[i]);
        listed.entries.append({processes[i]->owner, processes[i]->pid, texts.last()});
    }
    listed.text = texts.join(QStringLiteral(", "));
    return listed;
}

// A process alert: the list is its subject, and it carries the processes it lists.
KestrovAlert processAlert(const ServerConfig& server,
                          AlertSeverity severity,
                          const QString& title,
                          const QString& message,
                          const Listed& list,
                          const QDateTime& now)
{
    KestrovAlert made = alert(server, severity, title, message, list.text, std::nullopt, now);
    made.processes = list.entries;
    return made;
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
    const Listed list = processList(zombies, listedZombies,
                                    [](const ProcessStat& process) { return pidPrefix(process) + process.executable; });
    const qsizetype count = zombies.size();
    const QString message = QString::number(count) + QStringLiteral(" zombie process")
        + (count == 1 ? QString() : QStringLiteral("es")) + QStringLiteral(" visible on ") + server.name
        + QStringLiteral(": ") + list.text + QStringLiteral(". Check the parent process or service supervisor.");
    return processAlert(server, count >= criticalZombies ? AlertSeverity::critical : AlertSeverity::warning,
                        QStringLiteral("Zombie processes detected"), message, list, now);
}

std::optional<KestrovAlert>
cpuAlert(const ServerConfig& server, const QList<const ProcessStat*>& candidates, const QDateTime& now)
{
    const double limit = ProcessLimits::cpuLimit(server);
    const QList<const ProcessStat*> over
        = overLimit(candidates, limit, [](const ProcessStat& process) { return process.cpuPercent; });
    if (over.isEmpty())
        return std::nullopt;
    const Listed list = processList(over, listedRunaways, [](const ProcessStat& process) {
        return pidPrefix(process) + wholeNumberText(process.cpuPercent) + QStringLiteral("% ") + process.executable;
    });
    const bool critical = over.first()->cpuPercent >= ProcessLimits::criticalCPUFactor * limit;
    return processAlert(
        server, critical ? AlertSeverity::critical : AlertSeverity::warning, QStringLiteral("Process CPU runaway"),
        QStringLiteral("CPU threshold ") + wholeNumberText(limit) + QStringLiteral("% exceeded: ") + list.text + u'.',
        list, now);
}

std::optional<KestrovAlert>
memoryRunawayAlert(const ServerConfig& server, const QList<const ProcessStat*>& candidates, const QDateTime& now)
{
    const double limit = ProcessLimits::memoryLimitGB(server);
    const QList<const ProcessStat*> over
        = overLimit(candidates, limit, [](const ProcessStat& process) { return process.residentMemoryGB(); });
    if (over.isEmpty())
        return std::nullopt;
    const Listed list = processList(over, listedRunaways, [](const ProcessStat& process) {
        return pidPrefix(process) + fixedDecimalText(process.residentMemoryGB(), 1) + QStringLiteral(" GB ")
            + process.executable;
    });
    const bool critical = over.first()->residentMemoryGB() >= ProcessLimits::criticalMemoryFactor * limit;
    return processAlert(
        server, critical ? AlertSeverity::critical : AlertSeverity::warning, QStringLiteral("Process memory runaway"),
        QStringLiteral("RAM threshold ") + wholeNumberText(limit) + QStringLiteral(" GB exceeded: ") + list.text + u'.',
        list, now);
}

void appendIf(QList<KestrovAlert>& alerts, std::optional<KestrovAlert> alert)
{
    if (alert)
        alerts << std::move(*alert);
}

} // namespace

QList<KestrovAlert> makeAlerts(const ServerConfig& server,
                               const std::optional<TrainingRun>& run,
                               const QList<TrainingRun>& runs,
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
    appendIf(alerts, temperatureAlert(server, gpus, runs, processes, now));
    appendIf(alerts, memoryAlert(server, gpus, runs, processes, now));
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
