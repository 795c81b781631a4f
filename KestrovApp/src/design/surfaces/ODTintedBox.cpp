#include "design/surfaces/ODTintedBox.h"

#include "design/paint/ContinuousShape.h"

#include <QPainter>

namespace kestrov {

ODTintedBox::ODTintedBox(QColor fill, QColor outline, qreal radius, QWidget* parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_outline(outline)
    , m_radius(radius)
{
}

void ODTintedBox::setColors(const QColor& fill, const QColor& outline)
{
    if (fill == m_fill && outline == m_outline)
        return;
    m_fill = fill;
    m_outline = outline;
    update();
}

void ODTintedBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_outline, 1));
    painter.setBrush(m_fill);
    painter.drawPath(ContinuousShape::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius));
}

} // namespace kestrov
