#pragma once

#include "model/AgentStatus.h"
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
#include "servers/ServerConfig.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// Everything one server gave in one pass, ready to be merged into the snapshot.
struct ServerCollectionResult {
    ServerSummary summary;
    QList<TrainingRun> runs;
    QList<KestrovAlert> alerts;
    QList<ProcessStat> processes;
    QList<UsageSummary> usageSummaries;
    QList<NetworkSummary> networkSummaries;
    QList<AgentStatus> agentStatuses;
    QList<LabEvent> labEvents;
    QList<LabEventStoreSummary> labEventStores;
    std::optional<SystemSensors> sensors;
    std::optional<RecorderHealth> recorderHealth;
    std::optional<ModelManager> modelManager;

    bool operator==(const ServerCollectionResult&) const = default;

    static constexpr char failureTitle[] = "SSH collection failed";

    // A server whose bundle could not be had: offline, with one critical alert and one "collection"
    // lab event, both titled "SSH collection failed" and carrying `message`. Their identities derive
    // from the server and the message, so the same failure keeps them from one pass to the next.
    static ServerCollectionResult failure(const ServerConfig& server, const QString& message, const QDateTime& now);
};

} // namespace kestrov
