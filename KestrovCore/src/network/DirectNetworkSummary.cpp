#include "network/DirectNetworkSummary.h"

#include "collection/TelemetryCommand.h"
#include "concurrent/Chain.h"
#include "network/NetworkConnectionParser.h"
#include "network/NetworkInsights.h"
#include "network/NetworkInterfaceParser.h"
#include "network/NetworkLimits.h"
#include "network/NetworkScript.h"

#include <QMap>

#include <algorithm>
#include <limits>

namespace kestrov {

namespace {

// Counters are signed 64-bit numbers as the kernel prints them; a sum that leaves that range stops at
// its edge rather than wrapping.
qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

template <class Row>
QList<Row> firstRows(const QList<Row>& rows, qsizetype count)
{
    return rows.first(std::min(rows.size(), count));
}

} // namespace

NetworkSummary directNetworkSummary(const QString& serverName,
                                    QStringView output,
                                    const QList<ProcessStat>& processes,
                                    const QDateTime& now)
{
    const NetworkBundle sections = parseNetworkTelemetryBundle(output);
    const QList<NetworkInterfaceStat> interfaces = NetworkInterfaceParser::parseNetworkInterfaces(
        sections.value(NetworkSection::dev), NetworkInterfaceParser::parseIPBrief(sections.value(NetworkSection::ip)));
    // Process ids are distinct within one table; should one repeat, its last row names the owner.
    QMap<qint64, QString> ownersByPID;
    for (const ProcessStat& process : processes)
        ownersByPID.insert(process.pid, process.owner);
    const QList<NetworkConnectionStat> connections
        = NetworkConnectionParser::parseNetworkConnections(sections.value(NetworkSection::ss), ownersByPID);
    const QList<NetworkInsight> insights = NetworkInsights::networkInsights(interfaces, connections);

    NetworkSummary summary;
    summary.serverName = serverName;
    summary.generatedAt = now;
    for (const NetworkInterfaceStat& interface : interfaces) {
        if (interface.kind == u"loopback")
            continue;
        summary.totalRxBytes = saturatingAdd(summary.totalRxBytes, interface.rxBytes);
        summary.totalTxBytes = saturatingAdd(summary.totalTxBytes, interface.txBytes);
    }
    summary.interfaces = firstRows(interfaces, NetworkLimits::interfacesKept);
    summary.connections = firstRows(connections, NetworkLimits::socketsKept);
    summary.insights = insights;
    summary.aiSummary = NetworkInsights::networkSummaryText(serverName, interfaces, connections, insights);
    summary.summarySource = QStringLiteral("ssh-network-rules");
    summary.sshLogStatus = QStringLiteral("unknown");
    return summary;
}

QFuture<CommandOutput> sampleDirectNetwork(const CollectionContext& context, const ServerConfig& server)
{
    return runTelemetryCommand(context, networkScript(), server, remoteTimeoutSeconds(server, 3, 6));
}

QFuture<NetworkSummaryOutcome> collectDirectNetworkSummary(const CollectionContext& context,
                                                           const ServerConfig& server,
                                                           const QList<ProcessStat>& processes,
                                                           const QDateTime& now)
{
    return chain(sampleDirectNetwork(context, server))
        .then(QtFuture::Launch::Async,
              [serverName = server.name, processes, now](const CommandOutput& output) -> NetworkSummaryOutcome {
                  if (!output)
                      return std::unexpected(output.error());
                  return directNetworkSummary(serverName, *output, processes, now);
              });
}

} // namespace kestrov
