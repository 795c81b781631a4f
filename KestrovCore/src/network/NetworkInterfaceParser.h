#pragma once

#include "model/NetworkInterfaceStat.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

namespace kestrov {

// The interface side of a server's network: `ip -brief address` and /proc/net/dev. Nothing here
// fails: a line that cannot be read is passed over.
namespace NetworkInterfaceParser {

// From `ip -brief address`: each interface's addresses (the pieces with a "/"), joined by single
// spaces and cut to 90 characters. The name loses its "@peer" part, so eth0@if12 is eth0. An
// interface without an address has no entry; a later line of the same name replaces an earlier one.
QMap<QString, QString> parseIPBrief(QStringView text);

// "loopback", "container", "vpn_or_tunnel", "infiniband", "ethernet" or "interface", judged from
// the interface name in any case.
QString networkInterfaceKind(QStringView name);

// One row per counter line of /proc/net/dev that has a name and at least sixteen counters, the
// four it keeps reading as signed 64-bit numbers; the header lines drop out. Each row has its kind
// and the address summary `addresses` holds for its exact name. Sorted: every loopback row last,
// busier rows (received + sent bytes) first, equal ones by name.
QList<NetworkInterfaceStat> parseNetworkInterfaces(QStringView text, const QMap<QString, QString>& addresses);

} // namespace NetworkInterfaceParser

} // namespace kestrov
