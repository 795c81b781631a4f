#pragma once

#include <QString>

namespace kestrov {

// A shell condition, true when something listens on the loopback port and every TCP socket that
// listens on it (IPv4 and IPv6, any address) belongs to root or a system account: a uid below the
// server's first login uid (UID_MIN of /etc/login.defs, 1000 when it names none). Any account may
// listen on a free port; only an account the system set up is the agent. /proc/net/tcp shows every
// socket of the server to every account; a server without it never gets its port believed. Prints
// nothing; false exits with status 1.
QString portOwnedBySystem(qint64 port);

} // namespace kestrov
