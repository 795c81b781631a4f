#pragma once

#include "model/NetworkConnectionStat.h"
#include "model/NetworkInsight.h"
#include "model/NetworkInterfaceStat.h"

#include <QList>
#include <QString>

namespace kestrov {

// What the collector's own rules read in a server's interfaces and sockets.
namespace NetworkInsights {

// A socket on local port 22, or one that sshd holds.
bool isSSHLike(const NetworkConnectionStat& connection);

// In this order, each when it applies: tunnel interfaces (a warning), SSH-like sockets, container
// interfaces, sockets mapped to a process owner; "network-steady" when none of these applies. At
// most six.
QList<NetworkInsight> networkInsights(const QList<NetworkInterfaceStat>& interfaces,
                                      const QList<NetworkConnectionStat>& connections);

// The one-paragraph reading: how many non-loopback interfaces and which is the busiest (rows
// arrive busiest first), how many sockets and how many of them SSH-like, whether a tunnel interface
// shows, and the first insight's title.
QString networkSummaryText(const QString& serverName,
                           const QList<NetworkInterfaceStat>& interfaces,
                           const QList<NetworkConnectionStat>& connections,
                           const QList<NetworkInsight>& insights);

} // namespace NetworkInsights

} // namespace kestrov
