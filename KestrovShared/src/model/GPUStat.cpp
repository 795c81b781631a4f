#include "model/GPUStat.h"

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

} // namespace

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
