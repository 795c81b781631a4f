#include "model/SystemSensors.h"

#include <algorithm>

namespace kestrov {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The kernel names partition N of disk "sda" "sdaN", and of a disk whose name ends in a digit
// ("nvme0n1", "mmcblk0") "nvme0n1pN".
bool isPartitionOf(QStringView device, QStringView disk)
{
    if (disk.isEmpty() || device.size() <= disk.size() || !device.startsWith(disk))
        return false;
    QStringView number = device.mid(disk.size());
    if (isAsciiDigit(disk.back())) {
        if (!number.startsWith(u'p'))
            return false;
        number = number.mid(1);
    }
    if (number.isEmpty())
        return false;
    return std::all_of(number.begin(), number.end(), isAsciiDigit);
}

bool isPartitionOfListedDisk(const DiskIORate& rate, const QList<DiskIORate>& all)
{
    return std::any_of(all.begin(), all.end(),
                       [&](const DiskIORate& other) { return isPartitionOf(rate.device, other.device); });
}

double diskTotal(const QList<DiskIORate>& diskIO, double DiskIORate::*field)
{
    double total = 0;
    for (const DiskIORate& rate : diskIO) {
        if (!isPartitionOfListedDisk(rate, diskIO))
            total += rate.*field;
    }
    return total;
}

} // namespace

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
    return diskTotal(diskIO, &DiskIORate::readKBps);
}

double SystemSensors::totalDiskWriteKBps() const
{
    return diskTotal(diskIO, &DiskIORate::writeKBps);
}

} // namespace kestrov
