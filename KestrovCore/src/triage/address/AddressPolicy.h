#pragma once

#include <QStringView>

#include <functional>
#include <optional>

namespace kestrov {

// Which remote addresses the triage clients may look up, probe or send to an outside service. An
// address the policy refuses causes no traffic at all. Tests pass their own (one that admits
// 127.0.0.1, where their stand-ins listen).
using AddressPolicy = std::function<bool(QStringView address)>;

namespace TriageAddress {

// The IPv4 address written in plain dotted-quad form ("203.0.113.9": four decimal numbers from 0 to
// 255, no leading zeros, nothing before or after) as inet_pton reads it; none for anything else.
// Only such a text goes into a URL, a resolver call or a connection attempt.
std::optional<quint32> strictIPv4(QStringView address);

// The policy of the shipped clients: a strict dotted quad that IPGeoEnricher::isPublicIPv4 also
// accepts. A text the public-address test would read leniently ("1.2.3.4.example", "a.1.2.3.4")
// is refused, so no host name ever reaches the resolver or a URL.
bool isProbeablePublicIPv4(QStringView address);

// isProbeablePublicIPv4 as a policy value.
AddressPolicy publicIPv4Policy();

} // namespace TriageAddress

} // namespace kestrov
