#include "store/SnapshotTrimming.h"

namespace kestrov::SnapshotTrimming {

TrainingRun lightweightRun(const TrainingRun& run)
{
    TrainingRun light;
    light.id = run.id;
    light.name = run.name;
    light.serverName = run.serverName;
    light.framework = run.framework;
    light.status = run.status;
    light.health = run.health;
    light.startedAt = run.startedAt;
    light.etaSeconds = run.etaSeconds;
    light.currentLoss = run.currentLoss;
    light.throughput = run.throughput;
    light.flopsTFLOPs = run.flopsTFLOPs;
    light.gpuUtilization = run.gpuUtilization;
    light.vramUsedGB = run.vramUsedGB;
    light.vramTotalGB = run.vramTotalGB;
    light.powerDrawW = run.powerDrawW;
    // The lab story's window chart plots it over the history.
    light.dcgmTFLOPsAchieved = run.dcgmTFLOPsAchieved;
    light.metrics = run.metrics.size() > metricsKept ? run.metrics.last(metricsKept) : run.metrics;
    return light;
}

AppSnapshot historySample(const AppSnapshot& snapshot)
{
    AppSnapshot sample;
    sample.timestamp = snapshot.timestamp;
    sample.servers = snapshot.servers;
    sample.runs.reserve(snapshot.runs.size());
    for (const TrainingRun& run : snapshot.runs)
        sample.runs.append(lightweightRun(run));
    sample.agentStatuses = snapshot.agentStatuses;
    sample.labEventStores = snapshot.labEventStores;
    // The health and open-alert trends count them, and the user's view of a sample picks its own from them.
    sample.alerts = snapshot.alerts;
    return sample;
}

AppSnapshot diskSnapshot(const AppSnapshot& snapshot)
{
    AppSnapshot copy = historySample(snapshot);
    copy.networkSummaries = snapshot.networkSummaries;
    copy.alerts = snapshot.alerts.first(std::min(snapshot.alerts.size(), cachedAlerts));
    copy.labEvents = snapshot.labEvents.first(std::min(snapshot.labEvents.size(), cachedLabEvents));
    return copy;
}

} // namespace kestrov::SnapshotTrimming
