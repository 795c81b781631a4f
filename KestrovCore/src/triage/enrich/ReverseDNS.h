#pragma once

#include <QFuture>
#include <QString>

#include <optional>

namespace kestrov {

// The name a reverse lookup gives for an IPv4 address, through the system resolver (so /etc/hosts
// answers before DNS). None when there is no name, or it is the address itself. The address must be
// written as numbers: a host name is never looked up. The lookup blocks a thread of the triage pool
// and has no time-out beyond the resolver's own; the future always finishes with a value.
QFuture<std::optional<QString>> reverseDNS(const QString& ip);

} // namespace kestrov
