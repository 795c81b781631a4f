#include "screens/network/ODNMCapsule.h"

#include "design/components/ODTag.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QPainter>

namespace kestrov {

namespace {

struct Look {
    QFont font;
    qreal padX;
    qreal padY;
    qreal fill;
    qreal stroke;
};

Look look(ODNMCapsuleValue::Kind kind)
{
    if (kind == ODNMCapsuleValue::Kind::username)
        return {ODFont::mono(10.5), 9, 3, 0.12, 0.28};
    return {ODFont::mono(10), 10, 4, 0.1, 0.26};
}

} // namespace

ODNMCapsule::ODNMCapsule(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    setObjectName(QStringLiteral("network-capsule"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ODNMCapsule::sizeHint() const
{
    const Look shape = look(m_value.kind);
    return ODTag::capsuleSize(m_value.text, shape.font, shape.padX, shape.padY);
}

void ODNMCapsule::paintComponent(QPainter& painter, const QRectF& box) const
{
    const Look shape = look(m_value.kind);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath capsule = ContinuousShape::capsule(box.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.fillPath(capsule, ODColor::withOpacity(m_value.tint, shape.fill));
    painter.strokePath(capsule, QPen(ODColor::withOpacity(m_value.tint, shape.stroke), 1));
    TextLine::draw(painter, box.adjusted(shape.padX, 0, -shape.padX, 0), m_value.text, shape.font, m_value.textColor,
                   Qt::AlignCenter);
}

} // namespace kestrov
