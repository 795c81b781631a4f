#pragma once

#include "agent/AgentTransportError.h"
#include "agent/TelemetryBundleResult.h"
#include "collection/CollectionContext.h"
#include "json/JsonFields.h"
#include "model/AgentStatus.h"
#include "model/LabEvent.h"
#include "model/LabEventStoreSummary.h"
#include "model/ModelManager.h"
#include "model/NetworkSummary.h"
#include "model/UsageSummary.h"
#include "recorder/RecorderHealth.h"
#include "servers/ServerConfig.h"
#include "ssh/TelemetryCommandRunning.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>

#include <expected>
#include <optional>

namespace kestrov {

using AgentExportOutcome = std::expected<TelemetryBundleResult, AgentTransportError>;

// The document the telemetry agent serves at "/v1/export": the sectioned bundle text made on the
// server, and the agent's own records. Only "bundle" is required; other keys are ignored. A present
// key of the wrong shape fails the whole document, and so does one lab event that does not read;
// the nested records keep their own tolerance.
struct AgentExport {
    std::optional<AgentStatus> agent;
    QString bundle;
    std::optional<UsageSummary> usage;
    std::optional<NetworkSummary> network;
    std::optional<QList<LabEvent>> labEvents;
    std::optional<LabEventStoreSummary> labEventStore;
    std::optional<RecorderHealth> trainingRecorder;
    std::optional<ModelManager> modelManager;

    bool operator==(const AgentExport&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.optional("agent", s.agent);
        f.required("bundle", s.bundle);
        f.optional("usage", s.usage);
        f.optional("network", s.network);
        f.optional("labEvents", s.labEvents);
        f.optional("labEventStore", s.labEventStore);
        f.optional("trainingRecorder", s.trainingRecorder);
        f.optional("modelManager", s.modelManager);
    }
    KESTROV_JSON_RECORD(AgentExport)

    // A response body as the agent sent it (UTF-8 JSON, dates in whole-second ISO-8601); none when it
    // is no export.
    static std::optional<AgentExport> decode(const QByteArray& body);

    // The collection's view of the export: the bundle text and the agent's records.
    TelemetryBundleResult bundleResult() const;
};

// The one command line that fetches the export on the server: curl on the agent's Unix socket, then,
// only when that fails and every socket listening on the loopback port belongs to root or a system
// account (uid below the server's UID_MIN), on that port; each attempt capped at 2 s and printing the
// body, a line feed and the HTTP status. Exits non-zero where the server has no curl or the port
// belongs to anyone else. Every value is shell-quoted.
QString agentExportCommand(const ServerConfig& server);

// What the command's result means: any runner error or output without a status line is
// `unreachable`; 403, 503 and any other status but 200 are their errors; a 200 body that is no export
// is `malformedResponse`. Only for a decoded export is `onIngestionBytes` told the server's name and
// the body's size in UTF-8 bytes, once, before this returns.
AgentExportOutcome
readAgentExport(const ServerConfig& server, const CommandOutput& output, const IngestionHook& onIngestionBytes);

// The server's export, fetched by running agentExportCommand through the context's runner as a
// plain command (no login shell, never sudo, nothing on its standard input), within the connect
// time-out + 3 s, at least 6 s. Returns at once; the future finishes with a value, read and judged
// on a pool thread.
QFuture<AgentExportOutcome> collectAgentExport(const CollectionContext& context, const ServerConfig& server);

} // namespace kestrov
