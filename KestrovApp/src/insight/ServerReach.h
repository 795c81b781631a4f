#pragma once

#include "model/AppSnapshot.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace kestrov {

// What the collection knows of a server: a pass read it (connected, degraded, or the demo lab's), the latest
// pass could not (the snapshot's offline entry for it), or no pass has reported it yet.
enum class ServerReach { read, offline, notReached };

namespace ServerReaches {

// The reach of the snapshot's server with this identifier, else of its first server of this name (a snapshot made
// elsewhere, as the demo lab's, names the records' servers under identifiers of its own); notReached when the
// snapshot has neither.
ServerReach of(const AppSnapshot& snapshot, const QUuid& serverID, const QString& name);
// Whether a pass read this server: anything but the snapshot's offline entry.
bool wasRead(const ServerSummary& server);
// Whether at least one server of the snapshot was read; false without servers. Without one, every figure
// that servers report (GPUs, power, runs, processes) has nothing behind it.
bool anyRead(const AppSnapshot& snapshot);
// The snapshot's servers that no pass could read, in snapshot order.
QList<ServerSummary> offline(const AppSnapshot& snapshot);
// "offline", and "waiting" for a server no pass has reported yet; none for a server that was read. Short, for the
// sidebar's card.
std::optional<QString> word(ServerReach reach);

} // namespace ServerReaches

} // namespace kestrov
