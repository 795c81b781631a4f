#pragma once

#include "collection/CollectionContext.h"
#include "model/NetworkSummary.h"
#include "model/ProcessStat.h"
#include "servers/ServerConfig.h"
#include "ssh/RunnerError.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QStringView>

#include <expected>

namespace kestrov {

using NetworkSummaryOutcome = std::expected<NetworkSummary, RunnerError>;

// The server's network picture, sampled by one short script for a server whose agent sent none:
// interfaces, counters, sockets with their owners from `processes`, insights and a reading. Its login
// fields stay empty; the pass fills them. The script runs like every collection script (sudo as the
// record says) with max(connect time-out + 3, 6) seconds. Fails with the script runner's error, which
// leaves the server without a network summary. Never blocks the caller; the output is read on a pool
// thread.
QFuture<NetworkSummaryOutcome> collectDirectNetworkSummary(const CollectionContext& context,
                                                           const ServerConfig& server,
                                                           const QList<ProcessStat>& processes,
                                                           const QDateTime& now);

// The network script's output, run as collectDirectNetworkSummary runs it, for a caller that starts it
// before the processes are known; directNetworkSummary reads it.
QFuture<CommandOutput> sampleDirectNetwork(const CollectionContext& context, const ServerConfig& server);

// The summary the network script's output gives. Totals count every non-loopback interface, the
// insights and the reading every interface and socket read; the summary keeps the 16 busiest
// interfaces and the first 40 sockets. Never fails: missing sections give no rows.
NetworkSummary directNetworkSummary(const QString& serverName,
                                    QStringView output,
                                    const QList<ProcessStat>& processes,
                                    const QDateTime& now);

} // namespace kestrov
