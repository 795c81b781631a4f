#include "model/AppSnapshot.h"

#include <algorithm>

namespace kestrov {

const AppSnapshot& AppSnapshot::empty(const Clock& clock)
{
    // A function-local static is initialised exactly once, also under concurrent first calls.
    static const AppSnapshot instance{.timestamp = clock()};
    return instance;
}

GPUTotals AppSnapshot::gpuTotals() const
{
    GPUTotals totals;
    for (const ServerSummary& server : servers) {
        for (const GPUStat& gpu : server.gpus)
            totals.add(gpu);
    }
    return totals;
}

double AppSnapshot::averageGPUUtilization() const
{
    return gpuTotals().meanUtilizationPercent();
}

double AppSnapshot::totalPowerDrawW() const
{
    return gpuTotals().powerDrawW;
}

qint64 AppSnapshot::activeRunCount() const
{
    return std::ranges::count_if(runs, [](const TrainingRun& run) {
        return run.status == RunStatus::warmingUp || run.status == RunStatus::running
            || run.status == RunStatus::stalled;
    });
}

qint64 AppSnapshot::activeProcessCount() const
{
    return processes.size();
}

qint64 AppSnapshot::trainingProcessCount() const
{
    return std::ranges::count_if(processes, [](const ProcessStat& process) {
        return process.kind == ProcessKind::training || process.kind == ProcessKind::scheduler
            || process.kind == ProcessKind::notebook;
    });
}

std::optional<ModelManager> AppSnapshot::modelManager(const QString& serverName) const
{
    const auto found = std::ranges::find_if(
        modelManagers, [&](const ModelManager& manager) { return manager.serverName == serverName; });
    if (found == modelManagers.end())
        return std::nullopt;
    return *found;
}

} // namespace kestrov
