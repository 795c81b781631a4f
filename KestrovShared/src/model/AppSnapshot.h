#pragma once

#include "json/JsonFields.h"
#include "model/AgentStatus.h"
#include "model/GPUTotals.h"
#include "model/KestrovAlert.h"
#include "model/LabEvent.h"
#include "model/LabEventStoreSummary.h"
#include "model/ModelManager.h"
#include "model/NetworkSummary.h"
#include "model/ProcessStat.h"
#include "model/ServerSummary.h"
#include "model/SystemSensors.h"
#include "model/TrainingRun.h"
#include "model/UsageSummary.h"
#include "recorder/RecorderHealth.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// Everything one collection pass saw, stamped with one moment. A plain value: copies are independent
// and may cross threads. The lists keep their producer's order; nothing here sorts, filters or
// removes duplicates. Only the timestamp is required when reading: every list is read tolerantly, so
// a record that does not decode costs only itself.
struct AppSnapshot {
    QDateTime timestamp{};
    QList<ServerSummary> servers{};
    QList<TrainingRun> runs{};
    QList<KestrovAlert> alerts{};
    QList<ProcessStat> processes{};
    QList<UsageSummary> usageSummaries{};
    QList<NetworkSummary> networkSummaries{};
    QList<AgentStatus> agentStatuses{};
    QList<LabEvent> labEvents{};
    QList<LabEventStoreSummary> labEventStores{};
    QList<SystemSensors> sensors{};
    QList<RecorderHealth> recorderHealth{};
    QList<ModelManager> modelManagers{};

    // The one snapshot with nothing in it, made on first use and then the same for the whole process:
    // its timestamp is `clock` at that first use; later calls ignore their clock. Safe to reach first
    // from several threads at once.
    static const AppSnapshot& empty(const Clock& clock = systemClock());

    // The sums over every GPU of every server, in list order.
    GPUTotals gpuTotals() const;
    // Mean utilisation in percent over every GPU of every server, in list order; 0 without GPUs.
    double averageGPUUtilization() const;
    // Sum of every GPU's power draw in watts; 0 without GPUs.
    double totalPowerDrawW() const;
    // Runs warming up, running or stalled.
    qint64 activeRunCount() const;
    // Every process row, of every kind.
    qint64 activeProcessCount() const;
    // Processes of kind training, scheduler or notebook.
    qint64 trainingProcessCount() const;
    // The first entry whose serverName equals `serverName` exactly (case-sensitive).
    std::optional<ModelManager> modelManager(const QString& serverName) const;

    bool operator==(const AppSnapshot&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("timestamp", s.timestamp);
        f.tolerantList("servers", s.servers);
        f.tolerantList("runs", s.runs);
        f.tolerantList("alerts", s.alerts);
        f.tolerantList("processes", s.processes);
        f.tolerantList("usageSummaries", s.usageSummaries);
        f.tolerantList("networkSummaries", s.networkSummaries);
        f.tolerantList("agentStatuses", s.agentStatuses);
        f.tolerantList("labEvents", s.labEvents);
        f.tolerantList("labEventStores", s.labEventStores);
        f.tolerantList("sensors", s.sensors);
        f.tolerantList("recorderHealth", s.recorderHealth);
        f.tolerantList("modelManagers", s.modelManagers);
    }
    KESTROV_JSON_RECORD(AppSnapshot)
};

} // namespace kestrov
