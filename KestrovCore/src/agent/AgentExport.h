#pragma once

#include "agent/AgentTransportError.h"
#include "collector/CollectionContext.h"
#include "collector/TelemetryBundleResult.h"
#include "servers/ServerConfig.h"

#include <QFuture>

#include <expected>

namespace kestrov {

using AgentExportOutcome = std::expected<TelemetryBundleResult, AgentTransportError>;

// The server's telemetry agent export, fetched by curl over SSH: the bundle text and the agent's
// usage, network, lab events, event store, recorder health and model manager. The ingestion hook of
// `context` is told the size of every body that decodes. Finishes with a value, never blocks the
// caller.
//
// Not built yet: until the agent road exists this answers `unreachable` at once, so an agent-enabled
// server is read through the collection script, exactly as when its agent cannot be reached.
QFuture<AgentExportOutcome> collectAgentExport(const CollectionContext& context, const ServerConfig& server);

} // namespace kestrov
