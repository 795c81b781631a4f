#include "collector/SnapshotMerge.h"

#include "text/CodePointOrder.h"

#include <algorithm>

namespace kestrov::SnapshotMerge {

namespace {

template <class Record>
void sortByServerName(QList<Record>& records)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return CodePointOrder::less(a.serverName, b.serverName); });
}

template <class Record>
void sortNewestFirst(QList<Record>& records)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.timestamp > b.timestamp; });
}

template <class Record>
void sortByName(QList<Record>& records)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return CodePointOrder::less(a.name, b.name); });
}

} // namespace

AppSnapshot merge(const QList<ServerCollectionResult>& results, const QDateTime& timestamp)
{
    AppSnapshot snapshot;
    snapshot.timestamp = timestamp;
    for (const ServerCollectionResult& result : results) {
        snapshot.servers.append(result.summary);
        snapshot.runs.append(result.runs);
        snapshot.alerts.append(result.alerts);
        snapshot.processes.append(result.processes);
        snapshot.usageSummaries.append(result.usageSummaries);
        snapshot.networkSummaries.append(result.networkSummaries);
        snapshot.agentStatuses.append(result.agentStatuses);
        snapshot.labEvents.append(result.labEvents);
        snapshot.labEventStores.append(result.labEventStores);
        if (result.sensors)
            snapshot.sensors.append(*result.sensors);
        if (result.recorderHealth)
            snapshot.recorderHealth.append(*result.recorderHealth);
        if (result.modelManager)
            snapshot.modelManagers.append(*result.modelManager);
    }

    sortByName(snapshot.servers);
    sortByName(snapshot.runs);
    sortNewestFirst(snapshot.alerts);
    std::stable_sort(snapshot.processes.begin(), snapshot.processes.end(),
                     [](const ProcessStat& a, const ProcessStat& b) {
                         if (a.cpuPercent != b.cpuPercent)
                             return a.cpuPercent > b.cpuPercent;
                         return a.memoryPercent > b.memoryPercent;
                     });
    sortByServerName(snapshot.usageSummaries);
    sortByServerName(snapshot.networkSummaries);
    sortByServerName(snapshot.agentStatuses);
    sortByServerName(snapshot.labEventStores);
    sortByServerName(snapshot.sensors);
    sortByServerName(snapshot.recorderHealth);
    sortByServerName(snapshot.modelManagers);
    sortNewestFirst(snapshot.labEvents);
    return snapshot;
}

} // namespace kestrov::SnapshotMerge
