#pragma once

#include <QPainterPath>
#include <QRectF>

namespace kestrov {

// The outlines every card, tile and chip is drawn with.
namespace ContinuousShape {

// A rounded rectangle whose corners ease into the straight edges (continuous curvature) instead of meeting
// them at a quarter circle. Where the rectangle is too small for such a corner of that radius, the corner is a
// plain quarter circle of at most half the shorter side.
QPainterPath roundedRect(const QRectF& rect, qreal radius);

// A rectangle with fully round ends along its longer side.
QPainterPath capsule(const QRectF& rect);

} // namespace ContinuousShape

} // namespace kestrov
