#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace kestrov {

// The pieces the popover's painted views share: the dark card under a row, the tinted tile behind a symbol, and
// the height of one line of a popover text style.
namespace MenuPaint {

// Black at 0.22 on a continuous rounded rectangle (radius 8 unless said otherwise).
void card(QPainter& painter, const QRectF& box, qreal radius = 8);

// A symbol "in the system font at `points`", in `tint`, centred on `tile`, which is filled with the tint at 0.14
// on a continuous rounded rectangle of `radius`.
void iconTile(QPainter& painter,
              const QRectF& tile,
              const QString& symbol,
              const QColor& tint,
              qreal points,
              QFont::Weight weight,
              qreal radius);

// The symbol alone, "in the system font at `points`", centred on `box`.
void symbol(
    QPainter& painter, const QRectF& box, const QString& name, const QColor& tint, qreal points, QFont::Weight weight);

// The height one line of `font` takes (ascent and descent).
qreal lineHeight(const QFont& font);

} // namespace MenuPaint

} // namespace kestrov
