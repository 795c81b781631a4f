#pragma once

#include "design/tokens/ODColor.h"

namespace kestrov {

// The terminal screen's own colours.
namespace ODTerm {

inline constexpr QColor surface = rgbF(6 / 255.0, 9 / 255.0, 20 / 255.0);
inline constexpr QColor stripFill = rgbF(10 / 255.0, 14 / 255.0, 28 / 255.0, 0.72);
inline constexpr QColor railFill = rgbF(10 / 255.0, 14 / 255.0, 28 / 255.0, 0.5);
inline constexpr QColor rowHover = rgbF(16 / 255.0, 22 / 255.0, 44 / 255.0, 0.75);

} // namespace ODTerm

} // namespace kestrov
