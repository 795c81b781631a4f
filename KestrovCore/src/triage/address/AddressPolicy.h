#pragma once

#include <QStringView>

#include <functional>
#include <optional>

namespace kestrov {

// Which remote addresses the triage clients and the web-page preview may look up, probe, fetch or send to an
// outside service. An address the policy refuses causes no traffic at all. Tests pass their own (one that admits
// 127.0.0.1, where their stand-ins listen).
using AddressPolicy = std::function<bool(QStringView address)>;

namespace TriageAddress {

// The IPv4 address written in plain dotted-quad form ("203.0.113.9": four decimal numbers from 0 to
// 255, no leading zeros, nothing before or after) as inet_pton reads it; none for anything else.
// Only such a text goes into a URL, a resolver call or a connection attempt.
std::optional<quint32> strictIPv4(QStringView address);

// Whether `address` (a strict dotted quad, or an IPv6 address without brackets or zone) can be reached across
// the internet. Refused: every special-purpose block the IANA registries (RFC 6890 and its updates) mark as not
// globally reachable, among them the private, shared, loopback and link-local ones, 192.0.0.0/24, the
// documentation blocks 192.0.2.0/24, 198.51.100.0/24, 203.0.113.0/24, 2001:db8::/32 and 3fff::/20, the
// benchmarking block 198.18.0.0/15, unique-local fc00::/7 and link-local fe80::/10; multicast and reserved
// space; and IPv6 outside the global unicast 2000::/3 or in the protocol block 2001::/23. A 6to4 address
// (2002::/16) is judged by the IPv4 address inside it. Any other text is refused.
bool isGloballyReachable(QStringView address);

// The policy of the shipped triage clients: a strict dotted quad that is globally reachable. A text the
// collector's lenient reading would take ("1.2.3.4.example", "a.1.2.3.4") is refused, so no host name ever
// reaches the resolver or a URL.
bool isProbeablePublicIPv4(QStringView address);

// isProbeablePublicIPv4 as a policy value.
AddressPolicy publicIPv4Policy();
// isGloballyReachable as a policy value: the web-page preview's, which also fetches from IPv6 hosts.
AddressPolicy globallyReachablePolicy();

} // namespace TriageAddress

} // namespace kestrov
