#pragma once

#include "model/AgentStatus.h"
#include "model/LabEvent.h"
#include "model/LabEventStoreSummary.h"
#include "model/ModelManager.h"
#include "model/NetworkSummary.h"
#include "model/UsageSummary.h"
#include "recorder/RecorderHealth.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// What one server's bundle fetch yields: the sectioned bundle text, and whatever else the server's
// telemetry agent sent with it. From the collection script only `output` and `passToken` are filled.
// An absent `labEvents` (the agent sent none) differs from an empty list (the agent's feed is empty).
struct TelemetryBundleResult {
    QString output;
    std::optional<UsageSummary> usageSummary;
    std::optional<NetworkSummary> networkSummary;
    std::optional<AgentStatus> agentStatus;
    std::optional<QList<LabEvent>> labEvents;
    std::optional<LabEventStoreSummary> labEventStore;
    std::optional<RecorderHealth> recorderHealth;
    std::optional<ModelManager> modelManager;
    // The token on the command lines of the processes the collection script ran, which its process
    // table lists (ProcessClassification::PassProcesses); empty for an agent's bundle.
    QString passToken;

    bool operator==(const TelemetryBundleResult&) const = default;
};

} // namespace kestrov
