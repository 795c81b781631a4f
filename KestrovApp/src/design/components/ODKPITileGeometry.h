#pragma once

#include <QRectF>

namespace kestrov::ODKPITileGeometry {

// What a move of the bar's share changes in a KPI tile drawn in `box`: the bar with its glow.
QRectF barArea(const QRectF& box);

} // namespace kestrov::ODKPITileGeometry
