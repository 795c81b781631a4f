#pragma once

#include <QtGlobal>

#include <optional>

namespace kestrov {

// The colours a lab-server tier is shown in, as tokens the application maps to its adaptive system
// colours: lower tiers are warmer.
enum class TierColor { systemGrey, systemRed, systemOrange, systemYellow, systemGreen, systemMint };

namespace TierPalette {

// 1 red, 2 orange, 3 yellow, 4 green, 5 mint; no tier or any other number grey.
TierColor color(std::optional<qint64> tier);

} // namespace TierPalette

} // namespace kestrov
