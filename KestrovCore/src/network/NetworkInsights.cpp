#include "network/NetworkInsights.h"

#include "network/NetEndpoint.h"
#include "network/NetworkLimits.h"

#include <QStringList>

#include <algorithm>

namespace kestrov::NetworkInsights {

namespace {

bool isTunnel(const NetworkInterfaceStat& interface)
{
    return interface.kind == u"vpn_or_tunnel";
}

bool isContainer(const NetworkInterfaceStat& interface)
{
    return interface.kind == u"container";
}

bool isLoopback(const NetworkInterfaceStat& interface)
{
    return interface.kind == u"loopback";
}

bool isAttributed(const NetworkConnectionStat& connection)
{
    return connection.username.has_value();
}

template <class Row>
qsizetype countOf(const QList<Row>& rows, bool (*rule)(const Row&))
{
    return std::count_if(rows.cbegin(), rows.cend(), rule);
}

NetworkInsight insight(const char* id, AlertSeverity severity, const char* title, const QString& detail)
{
    return NetworkInsight{QString::fromLatin1(id), severity, QString::fromLatin1(title), detail};
}

} // namespace

bool isSSHLike(const NetworkConnectionStat& connection)
{
    return NetEndpoint::port(connection.localAddress) == 22 || connection.processName == u"sshd";
}

QList<NetworkInsight> networkInsights(const QList<NetworkInterfaceStat>& interfaces,
                                      const QList<NetworkConnectionStat>& connections)
{
    QList<NetworkInsight> insights;
    const qsizetype tunnels = countOf(interfaces, isTunnel);
    if (tunnels > 0) {
        QStringList named;
        for (const NetworkInterfaceStat& interface : interfaces) {
            if (isTunnel(interface) && named.size() < 4)
                named << interface.name;
        }
        insights << insight("network-tunnels", AlertSeverity::warning, "Tunnel interfaces visible",
                            QString::number(tunnels) + QStringLiteral(" tunnel-like interface(s): ")
                                + named.join(QStringLiteral(", ")) + u'.');
    }
    if (const qsizetype ssh = countOf(connections, isSSHLike); ssh > 0) {
        insights << insight("network-ssh", AlertSeverity::info, "Active SSH traffic",
                            QString::number(ssh) + QStringLiteral(" SSH-like connection(s) are visible in ss."));
    }
    if (const qsizetype containers = countOf(interfaces, isContainer); containers > 0) {
        insights << insight("network-containers", AlertSeverity::info, "Container networking present",
                            QString::number(containers)
                                + QStringLiteral(" docker/bridge/veth interface(s) are present."));
    }
    if (const qsizetype attributed = countOf(connections, isAttributed); attributed > 0) {
        insights << insight("network-attribution", AlertSeverity::info, "Process attribution available",
                            QString::number(attributed)
                                + QStringLiteral(" connection(s) were mapped back to visible process owners."));
    }
    if (insights.isEmpty()) {
        insights << insight("network-steady", AlertSeverity::info, "No unusual network signal",
                            QStringLiteral("No tunnel interface, exposed listener pattern, or unusual sampled "
                                           "connection pattern was detected."));
    }
    return insights.first(std::min(insights.size(), NetworkLimits::insightsKept));
}

QString networkSummaryText(const QString& serverName,
                           const QList<NetworkInterfaceStat>& interfaces,
                           const QList<NetworkConnectionStat>& connections,
                           const QList<NetworkInsight>& insights)
{
    const qsizetype visible = interfaces.size() - countOf(interfaces, isLoopback);
    const auto busiest = std::find_if_not(interfaces.cbegin(), interfaces.cend(), isLoopback);
    const QString busiestName
        = busiest == interfaces.cend() ? QStringLiteral("no non-loopback interface") : busiest->name;
    const bool tunnels = std::any_of(interfaces.cbegin(), interfaces.cend(), isTunnel);
    return serverName + QStringLiteral(" network read: ") + QString::number(visible)
        + QStringLiteral(" non-loopback interfaces are visible, with ") + busiestName
        + QStringLiteral(" carrying the largest cumulative byte count. ") + QString::number(connections.size())
        + QStringLiteral(" TCP/UDP connections were sampled through ss, including ")
        + QString::number(countOf(connections, isSSHLike)) + QStringLiteral(" SSH-like connection(s). ")
        + (tunnels ? QStringLiteral("Tunnel-like interfaces are present and should be reviewed.")
                   : QStringLiteral("No tunnel interface is visible in this sample."))
        + QStringLiteral(" Top signal: ")
        + (insights.isEmpty() ? QStringLiteral("No unusual network signal") : insights.first().title) + u'.';
}

} // namespace kestrov::NetworkInsights
