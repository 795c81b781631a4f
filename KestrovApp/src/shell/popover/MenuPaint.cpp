#include "shell/popover/MenuPaint.h"

#include "design/icons/SymbolIcons.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"

#include <QFontMetricsF>
#include <QPainter>

namespace kestrov::MenuPaint {

void card(QPainter& painter, const QRectF& box, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousShape::roundedRect(box, radius), QColor(0, 0, 0, 56));
    painter.restore();
}

void iconTile(QPainter& painter,
              const QRectF& tile,
              const QString& name,
              const QColor& tint,
              qreal points,
              QFont::Weight weight,
              qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousShape::roundedRect(tile, radius), ODColor::withOpacity(tint, 0.14));
    painter.restore();
    symbol(painter, tile, name, tint, points, weight);
}

void symbol(
    QPainter& painter, const QRectF& box, const QString& name, const QColor& tint, qreal points, QFont::Weight weight)
{
    const qreal side = SymbolIcons::sideForPointSize(points);
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    SymbolIcons::paint(painter, name, square, tint, weight);
}

qreal lineHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}

} // namespace kestrov::MenuPaint
