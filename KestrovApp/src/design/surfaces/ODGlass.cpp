#include "design/surfaces/ODGlass.h"

#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"

#include <QPainter>

namespace kestrov {

QColor ODGlass::tint() const
{
    return nested ? ODColor::nested : ODColor::panel;
}

QColor ODGlass::border() const
{
    return nested ? ODColor::nestedSeam : ODColor::panelBorder;
}

void ODGlass::paint(QPainter& painter, const QRectF& edge) const
{
    paintOutlined(painter, edge, radius, tint(), border());
}

void ODGlass::paintOutlined(
    QPainter& painter, const QRectF& edge, qreal radius, const QColor& fill, const QColor& border)
{
    const QPainterPath outline = ContinuousShape::roundedRect(edge, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline, fill);
    painter.strokePath(outline, QPen(border, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.restore();
}

} // namespace kestrov
