#include "models/TierPalette.h"

namespace kestrov::TierPalette {

TierColor color(std::optional<qint64> tier)
{
    switch (tier.value_or(0)) {
    case 1:
        return TierColor::systemRed;
    case 2:
        return TierColor::systemOrange;
    case 3:
        return TierColor::systemYellow;
    case 4:
        return TierColor::systemGreen;
    case 5:
        return TierColor::systemMint;
    default:
        return TierColor::systemGrey;
    }
}

} // namespace kestrov::TierPalette
