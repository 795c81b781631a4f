#pragma once

#include <QFuture>
#include <QList>
#include <QString>

namespace kestrov {

// A short TCP connection scan of one IPv4 address.
namespace PortScan {

// The ports the traffic analyzer tries: ssh, web, SMB, remote desktop and a web proxy.
inline const QList<int> probedPorts{22, 80, 443, 445, 3389, 8080};

// Whether a TCP connection to the address (dotted numbers) and port was accepted within the time-out:
// a non-blocking connect, then a wait for the socket to become writable. Blocks the calling thread for
// at most the time-out. False for a text that is no IPv4 address, a port outside 0...65535, a refusal,
// or no answer in time. Every path closes the socket it opened. The wait uses poll, so a descriptor
// number above 1024 works as well as any.
bool tryConnect(const QString& ip, int port, double timeoutSeconds);

// Tries every port at once, each on a thread of the triage pool, and answers with those that
// accepted, ascending. About one time-out however many ports are closed.
QFuture<QList<int>> scanPorts(const QString& ip, const QList<int>& ports = probedPorts, double timeoutSeconds = 0.5);

} // namespace PortScan

} // namespace kestrov
