#pragma once

#include "design/tokens/ODColor.h"

#include <QColor>

namespace kestrov {

// The network map's own fixed colours, shared by its canvas, bars, tooltip and inspector.
namespace ODNM {

inline constexpr QColor topbarFill = rgbF(10 / 255.0, 14 / 255.0, 28 / 255.0, 0.72);
inline constexpr QColor inspectorFill = rgbF(10 / 255.0, 14 / 255.0, 28 / 255.0, 0.66);
inline constexpr QColor hairline12 = rgbF(140 / 255.0, 160 / 255.0, 220 / 255.0, 0.12);
inline constexpr QColor chipFill = rgbF(16 / 255.0, 22 / 255.0, 44 / 255.0, 0.6);
inline constexpr QColor star = rgbF(205 / 255.0, 216 / 255.0, 240 / 255.0);
inline constexpr QColor ringStroke = rgbF(130 / 255.0, 150 / 255.0, 210 / 255.0, 0.07);
inline constexpr QColor ringLabel = rgbF(120 / 255.0, 140 / 255.0, 190 / 255.0, 0.35);
inline constexpr QColor hubCoreHi = rgbF(234 / 255.0, 255 / 255.0, 251 / 255.0);
inline constexpr QColor hubCoreLo = rgbF(43 / 255.0, 127 / 255.0, 143 / 255.0);
inline constexpr QColor riskRowFill = rgbF(12 / 255.0, 17 / 255.0, 34 / 255.0, 0.4);
inline constexpr QColor tooltipFill = rgbF(10 / 255.0, 14 / 255.0, 30 / 255.0, 0.82);

} // namespace ODNM

} // namespace kestrov
