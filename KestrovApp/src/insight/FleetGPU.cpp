#include "insight/FleetGPU.h"

#include "json/UUIDText.h"

namespace kestrov {

QString FleetGPU::id() const
{
    return uuidText(serverID) + u'-' + QString::number(gpu.index);
}

QList<GPUStat> allGPUs(const AppSnapshot& snapshot)
{
    QList<GPUStat> gpus;
    for (const ServerSummary& server : snapshot.servers)
        gpus.append(server.gpus);
    return gpus;
}

QList<FleetGPU> fleetGPUs(const AppSnapshot& snapshot)
{
    QList<FleetGPU> entries;
    for (const ServerSummary& server : snapshot.servers) {
        for (const GPUStat& gpu : server.gpus)
            entries.append({server.id, server.name, gpu});
    }
    return entries;
}

} // namespace kestrov
