#pragma once

#include "wire/WireEnum.h"

#include <QMap>
#include <QString>
#include <QStringView>

#include <array>

namespace kestrov {

// The sections of the network script's output, each after its marker line
// "__KESTROV_NETWORK_<raw value upper-cased>__": the interfaces with their addresses
// (`ip -brief address`), the kernel's cumulative interface counters (/proc/net/dev) and the open
// sockets with their processes (`ss -H -tunap`).
enum class NetworkSection { ip, dev, ss };

template <>
struct EnumTable<NetworkSection> {
    static constexpr std::array<EnumCase<NetworkSection>, 3> cases{{
        {NetworkSection::ip, "ip", "Interface addresses"},
        {NetworkSection::dev, "dev", "Interface counters"},
        {NetworkSection::ss, "ss", "Sockets"},
    }};
};

// The network script's output cut into its sections; a section whose marker never appeared has no entry.
using NetworkBundle = QMap<NetworkSection, QString>;

// "__KESTROV_NETWORK_IP__", "__KESTROV_NETWORK_DEV__" or "__KESTROV_NETWORK_SS__".
QString networkSectionMarker(NetworkSection section);

// The seven-line script (no final line feed) that makes its marker token (MarkerSections.h), then
// prints each marker with that token and then its tool's output. A missing `ip` or `ss`, or an
// unreadable counter file, leaves that section empty and the script still exits with 0. It takes no
// values from outside.
QString networkScript();

// Cuts the script's output at its marker lines (a marker may stand between blanks and be followed by
// the output's token, but stands beside no other text); the other lines after a marker belong to its
// section as they are, each followed by a line feed. Text before the first marker is dropped; a
// repeated marker continues its section.
NetworkBundle parseNetworkTelemetryBundle(QStringView output);

} // namespace kestrov
