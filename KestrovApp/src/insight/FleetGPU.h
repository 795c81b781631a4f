#pragma once

#include "model/AppSnapshot.h"
#include "model/GPUStat.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace kestrov {

// One GPU of one server, named by the server it sits in. Its id, the server's identifier, "-" and the GPU's
// index, stays the same from one snapshot to the next.
struct FleetGPU {
    QUuid serverID{};
    QString serverName{};
    GPUStat gpu{};

    QString id() const;

    bool operator==(const FleetGPU&) const = default;
};

// Every GPU of the snapshot, servers in snapshot order and each server's GPUs in their own order; empty
// without servers. The one flat GPU list the popover's capacity figures and the dashboard both count.
QList<GPUStat> allGPUs(const AppSnapshot& snapshot);
// The same list with each GPU's server.
QList<FleetGPU> fleetGPUs(const AppSnapshot& snapshot);

} // namespace kestrov
