#pragma once

#include "access/SSHAccessResult.h"
#include "agent/TelemetryBundleError.h"
#include "agent/TelemetryBundleResult.h"
#include "collection/CollectionContext.h"
#include "collector/ServerCollectionResult.h"
#include "model/RetentionStats.h"
#include "servers/ServerConfig.h"
#include "ssh/TelemetryCommandRunning.h"

#include <QDateTime>
#include <QFuture>

#include <expected>
#include <optional>

namespace kestrov {

using TelemetryBundleOutcome = std::expected<TelemetryBundleResult, TelemetryBundleError>;

// What the SSH-access side of a server's collection gave: the access data and the state of the
// server's login retention folder.
struct ServerAccessData {
    SSHAccessResult access;
    std::optional<RetentionStats> retention;

    bool operator==(const ServerAccessData&) const = default;
};

// One server's way through a collection pass. Every function returns at once; its future finishes
// with a value, never cancelled. Remote commands are waited for without holding a thread, and the
// parsing and the rules run on the global thread pool, never on the caller's thread or the runner's.
namespace ServerCollection {

// The whole way: the SSH-access side (and, for a server without an agent, the network sample) starts
// at once beside the bundle; a server whose bundle cannot be had becomes its failure entry (after the
// reads beside it have ended), any other is read from its bundle. Every record is stamped with the context's "now",
// read once at the start.
QFuture<ServerCollectionResult> collectServer(const CollectionContext& context, const ServerConfig& server);

// The bundle of an agent-enabled server from its agent, falling back to the collection script only
// when the agent is unreachable; of any other server from the script (time-out: connect time-out
// + 8 s, at least 12 s).
QFuture<TelemetryBundleOutcome> collectTelemetryBundle(const CollectionContext& context, const ServerConfig& server);

// Everything the server yields from its bundle: GPUs, processes without the collection's own helper
// processes, runs, alerts, lab events, network summary with the login data of `access`, sensors (from
// sensorsCommand when the bundle has no sensor section, as an agent's may lack them), the summary and the
// agent's records under the server record's name.
// `networkSample`, when given, is the output of the server's network script started beside the bundle;
// without it (and without the agent's summary) the script runs once the processes are known. The log
// discovery and the network sample run side by side.
QFuture<ServerCollectionResult> collectFromBundle(const CollectionContext& context,
                                                  const ServerConfig& server,
                                                  const TelemetryBundleResult& bundle,
                                                  const QDateTime& now,
                                                  const QFuture<ServerAccessData>& access,
                                                  const std::optional<QFuture<CommandOutput>>& networkSample
                                                  = std::nullopt);

} // namespace ServerCollection

} // namespace kestrov
