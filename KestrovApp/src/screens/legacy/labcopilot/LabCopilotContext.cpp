#include "screens/legacy/labcopilot/LabCopilotContext.h"

#include "text/CheckedNumber.h"
#include "text/NumberText.h"
#include "text/TextRules.h"
#include "wire/WireEnum.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kestrov::LabCopilotContext {

namespace {

QString whole(double value)
{
    const std::optional<qint64> number = checkedInt64(value);
    return number ? QString::number(*number) : QStringLiteral("?");
}

QString gigabytes(double megabytes)
{
    const double value = megabytes / 1024;
    return std::isfinite(value) ? fixedDecimalText(value, 1) : QStringLiteral("?");
}

QString firstCharacters(const QString& text, qsizetype count)
{
    return text.first(TextRules::charactersEnd(text, count));
}

// Missing readings count as none; so does a NaN, which has no place in an order.
double gpuMemoryKey(const ProcessStat& process)
{
    const double value = process.gpuMemoryMB.value_or(0);
    return std::isnan(value) ? 0 : value;
}

bool isActive(RunStatus status)
{
    return status == RunStatus::warmingUp || status == RunStatus::running || status == RunStatus::stalled;
}

} // namespace

QString build(const AppSnapshot& snapshot)
{
    QStringList lines;
    lines.append(QStringLiteral("timestamp: ") + snapshot.timestamp.toUTC().toString(Qt::ISODate));

    for (const ServerSummary& server : snapshot.servers) {
        lines.append(QStringLiteral("server: %1 [%2]").arg(server.name, rawValue(server.state)));
        for (const GPUStat& gpu : server.gpus) {
            lines.append(QStringLiteral("  gpu[") + QString::number(gpu.index) + QStringLiteral("] ") + gpu.name
                         + QStringLiteral(": util=") + whole(gpu.utilizationPercent) + QStringLiteral("% vram=")
                         + gigabytes(gpu.memoryUsedMB) + u'/' + gigabytes(gpu.memoryTotalMB) + QStringLiteral("GB pwr=")
                         + whole(gpu.powerDrawW) + QStringLiteral("W temp=") + whole(gpu.temperatureC)
                         + QStringLiteral("°C"));
        }
    }

    lines.append(QStringLiteral("fleet: avgUtil=") + whole(snapshot.averageGPUUtilization())
                 + QStringLiteral("% totalPower=") + whole(snapshot.totalPowerDrawW()) + QStringLiteral("W activeRuns=")
                 + QString::number(snapshot.activeRunCount()) + QStringLiteral(" processes=")
                 + QString::number(snapshot.activeProcessCount()));

    qsizetype runs = 0;
    for (const TrainingRun& run : snapshot.runs) {
        if (runs == runLimit)
            break;
        if (!isActive(run.status))
            continue;
        ++runs;
        lines.append(QStringLiteral("run: ") + run.name + QStringLiteral(" status=") + rawValue(run.status)
                     + QStringLiteral(" server=") + run.serverName + QStringLiteral(" framework=") + run.framework);
    }

    QList<const ProcessStat*> processes;
    processes.reserve(snapshot.processes.size());
    for (const ProcessStat& process : snapshot.processes)
        processes.append(&process);
    std::ranges::stable_sort(
        processes, [](const ProcessStat* a, const ProcessStat* b) { return gpuMemoryKey(*a) > gpuMemoryKey(*b); });
    for (const ProcessStat* process : processes.first(std::min(processLimit, processes.size()))) {
        QString gpuPart;
        if (process->gpuMemoryMB)
            gpuPart = QStringLiteral(" gpuMem=") + whole(*process->gpuMemoryMB / 1024) + QStringLiteral("GB");
        lines.append(QStringLiteral("proc: pid=") + QString::number(process->pid) + QStringLiteral(" owner=")
                     + process->owner + QStringLiteral(" server=") + process->serverName + QStringLiteral(" elapsed=")
                     + process->elapsed + gpuPart + QStringLiteral(" cmd=")
                     + firstCharacters(process->command, commandCharacters));
    }

    for (const KestrovAlert& alert : snapshot.alerts.first(std::min(alertLimit, snapshot.alerts.size()))) {
        lines.append(QStringLiteral("alert[") + rawValue(alert.severity) + QStringLiteral("]: ") + alert.title
                     + QStringLiteral(" — ") + firstCharacters(alert.message, alertMessageCharacters));
    }

    for (const ModelManager& manager : snapshot.modelManagers) {
        const QString state = manager.running
            ? QStringLiteral("running model=") + manager.model.value_or(QStringLiteral("?"))
            : QStringLiteral("offline");
        lines.append(QStringLiteral("vllm[") + manager.serverName + QStringLiteral("]: ") + state);
    }
    return lines.join(u'\n');
}

} // namespace kestrov::LabCopilotContext
