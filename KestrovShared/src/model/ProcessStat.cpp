#include "model/ProcessStat.h"

namespace kestrov {

QString ProcessStat::id() const
{
    return serverName + u'-' + QString::number(pid);
}

double ProcessStat::residentMemoryGB() const
{
    return static_cast<double>(residentMemoryKB) / 1'048'576.0;
}

std::optional<double> ProcessStat::gpuMemoryGB() const
{
    if (!gpuMemoryMB)
        return std::nullopt;
    return *gpuMemoryMB / 1024.0;
}

ProcessStat ProcessStat::mergingGPU(const std::optional<GPUProcessStat>& gpuProcess) const
{
    if (!gpuProcess)
        return *this;
    ProcessStat merged = *this;
    merged.gpuMemoryMB = gpuProcess->usedMemoryMB;
    if (gpuProcess->gpuBusID)
        merged.gpuBusID = gpuProcess->gpuBusID;
    if (merged.kind == ProcessKind::other)
        merged.kind = ProcessKind::gpu;
    return merged;
}

} // namespace kestrov
