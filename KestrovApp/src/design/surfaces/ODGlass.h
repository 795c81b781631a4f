#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace kestrov {

// The translucent glass a block of content sits on: a dark tint over the backdrop and a faint 1-pixel border.
// A panel inside a panel (`nested`) is darker and denser, with a fainter border. The platform's blur of what lies
// behind has no counterpart here; the glows behind are soft enough that the tint alone reads the same.
struct ODGlass {
    qreal radius = 16;
    bool nested = false;

    QColor tint() const;
    QColor border() const;

    // Paints the panel whose edge is `edge`. The border is centred on the edge, so half a pixel of it lies
    // outside; widgets pass their rectangle shrunk by that half pixel (insideEdge()).
    void paint(QPainter& painter, const QRectF& edge) const;

    // Fills the continuous rounded rectangle of `edge` and strokes its outline 1 pixel wide, centred on it.
    static void
    paintOutlined(QPainter& painter, const QRectF& edge, qreal radius, const QColor& fill, const QColor& border);

    // The edge of a surface drawn in a widget of `rect`, keeping its centred 1-pixel border inside.
    static QRectF insideEdge(const QRectF& rect) { return rect.adjusted(0.5, 0.5, -0.5, -0.5); }
};

} // namespace kestrov
