#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QString>

class QPainter;

namespace kestrov {

// A soft halo of a colour around a shape or a line of text (the design's glows and shadows without offset): the
// shape's coverage blurred with a Gaussian of standard deviation radius / 2 and tinted. Blurring is costly, so
// each glow is kept in a bounded cache by its content, colour, radius and device pixel ratio; a painted
// component draws its glows from there on every repaint. Main thread only.
namespace Glow {

// Draws the glow of `shape` (in the painter's coordinates) under whatever is drawn next.
void drawPath(QPainter& painter, const QPainterPath& shape, const QColor& color, qreal radius);

// Draws the glow of the continuous rounded rectangle `box` with corners of `cornerRadius`, as drawPath would. A
// large box's glow is stretched from that of a small one with the same corners, so a panel as tall as a long list
// costs no more to blur, or to keep, than a short one.
void drawRoundedRect(QPainter& painter, const QRectF& box, qreal cornerRadius, const QColor& color, qreal radius);

// Draws the glow of one line of text whose baseline starts at `baselineOrigin`.
void drawText(QPainter& painter,
              const QPointF& baselineOrigin,
              const QString& text,
              const QFont& font,
              const QColor& color,
              qreal radius);

// The glow image of `shape` at `devicePixelRatio`, and where its top-left corner goes relative to the shape's
// coordinates. Built afresh or taken from the cache.
struct Image {
    QImage image;
    QPointF offset;
};
Image pathGlow(const QPainterPath& shape, const QColor& color, qreal radius, qreal devicePixelRatio);

// Empties the cache (for measurements).
void clearCache();

} // namespace Glow

} // namespace kestrov
