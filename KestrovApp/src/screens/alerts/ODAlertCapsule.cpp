#include "screens/alerts/ODAlertCapsule.h"

#include "design/components/ODTag.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"

#include <QPainter>

namespace kestrov {

ODAlertCapsule::ODAlertCapsule(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ODAlertCapsule::naturalSize(const Value& value)
{
    return ODTag::capsuleSize(value.text, value.font, value.padX, value.padY);
}

QSize ODAlertCapsule::sizeHint() const
{
    return naturalSize(m_value);
}

void ODAlertCapsule::paint(QPainter& painter, const QRectF& box, const Value& value)
{
    const QPainterPath shape = ContinuousShape::capsule(box);
    if (value.fill.alpha() > 0)
        painter.fillPath(shape, value.fill);
    if (value.border.alpha() > 0) {
        painter.save();
        painter.setClipPath(shape);
        painter.strokePath(shape, QPen(value.border, 2));
        painter.restore();
    }
    TextLine::draw(painter, box.adjusted(value.padX, 0, -value.padX, 0), value.text, value.font, value.textColor,
                   Qt::AlignLeft | Qt::AlignVCenter);
}

void ODAlertCapsule::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, box, m_value);
}

} // namespace kestrov
