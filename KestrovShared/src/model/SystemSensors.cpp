#include "model/SystemSensors.h"

namespace kestrov {

std::optional<double> SystemSensors::peakCPUTempC() const
{
    if (cpuTemperatures.isEmpty())
        return std::nullopt;
    double best = cpuTemperatures.first().celsius;
    for (const CPUTemperature& reading : cpuTemperatures) {
        if (reading.celsius > best)
            best = reading.celsius;
    }
    return best;
}

double SystemSensors::totalDiskReadKBps() const
{
    double total = 0;
    for (const DiskIORate& rate : diskIO)
        total += rate.readKBps;
    return total;
}

double SystemSensors::totalDiskWriteKBps() const
{
    double total = 0;
    for (const DiskIORate& rate : diskIO)
        total += rate.writeKBps;
    return total;
}

} // namespace kestrov
