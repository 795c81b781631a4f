#pragma once

#include "collector/CollectionContext.h"
#include "model/NetworkSummary.h"
#include "model/ProcessStat.h"
#include "servers/ServerConfig.h"
#include "ssh/RunnerError.h"

#include <QDateTime>
#include <QFuture>
#include <QList>

#include <expected>

namespace kestrov {

using NetworkSummaryOutcome = std::expected<NetworkSummary, RunnerError>;

// The server's network picture, sampled by one short script for a server whose agent sent none:
// interfaces, counters, sockets with their owners from `processes`, insights and a reading. Its login
// fields stay empty; the pass fills them. Fails with the script runner's error, which leaves the
// server without a network summary. Never blocks the caller.
//
// Not built yet: fails at once with a "not available" error, so every server collected by the script
// has no network summary (and so no login data) until network sampling exists.
QFuture<NetworkSummaryOutcome> collectDirectNetworkSummary(const CollectionContext& context,
                                                           const ServerConfig& server,
                                                           const QList<ProcessStat>& processes,
                                                           const QDateTime& now);

} // namespace kestrov
