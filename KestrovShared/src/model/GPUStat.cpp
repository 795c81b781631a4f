#include "model/GPUStat.h"

#include <algorithm>
#include <utility>

namespace kestrov {

namespace {

// `!(whole > 0)` also catches a NaN whole.
double clampedShare(double part, double whole)
{
    if (!(whole > 0))
        return 0;
    const double q = part / whole;
    if (q <= 0)
        return 0;
    if (q > 1)
        return 1;
    return q;
}

// nvidia-smi writes the PCI domain with four or eight digits depending on the query and version, and
// hex digits in either case: the device is the domain's value and the rest of the id.
std::optional<std::pair<qulonglong, QString>> busDevice(const std::optional<QString>& busID)
{
    if (!busID)
        return std::nullopt;
    const QString id = busID->trimmed();
    const qsizetype colon = id.indexOf(u':');
    if (colon <= 0)
        return std::nullopt;
    bool ok = false;
    const qulonglong domain = QStringView(id).left(colon).toULongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    return std::pair{domain, id.mid(colon + 1).toUpper()};
}

} // namespace

bool GPUStat::holds(const ProcessStat& process) const
{
    const auto mine = busDevice(busID);
    return mine && mine == busDevice(process.gpuBusID);
}

bool GPUStat::mayHold(const ProcessStat& process, const QList<GPUStat>& serverGPUs) const
{
    if (!process.gpuMemoryMB)
        return false;
    if (serverGPUs.size() <= 1 || holds(process))
        return true;
    return std::ranges::none_of(serverGPUs, [&](const GPUStat& gpu) { return gpu.holds(process); });
}

double GPUStat::memoryFraction() const
{
    return clampedShare(memoryUsedMB, memoryTotalMB);
}

double GPUStat::powerFraction() const
{
    return clampedShare(powerDrawW, powerLimitW);
}

std::optional<QString> GPUStat::pcieLinkText() const
{
    if (!pcieLinkGen || !pcieLinkWidth)
        return std::nullopt;
    return QStringLiteral("PCIe Gen") + QString::number(*pcieLinkGen) + QStringLiteral(" x")
        + QString::number(*pcieLinkWidth);
}

} // namespace kestrov
