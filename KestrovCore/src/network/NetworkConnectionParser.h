#pragma once

#include "model/NetworkConnectionStat.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// The socket side of a server's network: `ss -H -tunap`. Nothing here fails: a line that cannot be
// read is passed over.
namespace NetworkConnectionParser {

// The local ports of the services a lab server offers (SSH, web, notebooks, dashboards, databases):
// a socket on one of them was opened from outside.
const QSet<qint64>& inboundServerPorts();

// The peer texts of a socket that has no peer (a listener or an unconnected datagram socket).
const QSet<QString>& wildcardRemoteAddresses();

// From the peer-and-process part of an `ss` row, users:(("sshd",pid=812,fd=4)): the number after
// the last "pid=" (812), and the name between the "(\"" and "\",pid=" before it (sshd). A process
// name may hold any text, "\",pid=1,fd=9),(\"" among them, so the row is read from the right, where
// ss alone writes: a process column that lists several processes gives the last.
std::optional<qint64> extractPID(QStringView rest);
std::optional<QString> extractQuotedName(QStringView rest);

// "in" when the local address's port is one of inboundServerPorts(), otherwise "out" (also without
// a port).
QString connectionDirection(QStringView localAddress);

// One row per socket with a peer, in output order, at most 80: protocol, state, local and remote
// address (each cut to 120 characters), the process and its owner from `ownersByPID`, where the
// remote address lies (the built-in address table) and the direction.
QList<NetworkConnectionStat> parseNetworkConnections(QStringView text, const QMap<qint64, QString>& ownersByPID);

} // namespace NetworkConnectionParser

} // namespace kestrov
