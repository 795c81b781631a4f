#pragma once

#include <QFuture>
#include <QString>

#include <optional>

namespace kestrov {

// Whether a plain TCP connection reaches a host, for the wizard's first check.
namespace WizardConnectivity {

// True when a TCP connection to the host (a name or address, as written) and port became ready
// before the time-out; false when it failed first, or the time-out passed, whichever came first.
// A host that drops the connection attempt without answering therefore takes the whole time-out.
// The port is clamped to 0...65535 first; port 0, which no connection can reach, answers false at
// once. The future finishes on a background thread; continue it with .then(context, ...).
QFuture<bool> probeTCP(const QString& host, qint64 port, double timeoutSeconds);

// The port the probe connects to: the value clamped to 0...65535, none for 0.
std::optional<quint16> endpointPort(qint64 port);

} // namespace WizardConnectivity

} // namespace kestrov
