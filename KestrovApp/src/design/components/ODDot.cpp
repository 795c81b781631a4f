#include "design/components/ODDot.h"

#include "design/tokens/ODColor.h"

#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace kestrov {

namespace {

// The halo's reach from the centre, in sizes.
constexpr qreal glowReach = 1.6;

qreal dotSize(qreal size)
{
    return std::isfinite(size) && size > 0 ? std::min<qreal>(size, 1000) : 0;
}

} // namespace

ODDot::ODDot(QWidget* parent)
    : ODDot(Value(), parent)
{
}

ODDot::ODDot(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    valueChanged();
}

QSize ODDot::sizeHint() const
{
    const int side = int(std::ceil(dotSize(m_value.size)));
    return QSize(side, side);
}

void ODDot::valueChanged()
{
    setFixedSize(sizeHint());
    const int reach = m_value.glow ? int(std::ceil((glowReach - 0.5) * dotSize(m_value.size))) : 0;
    setOverhang(QMargins(reach, reach, reach, reach));
}

void ODDot::paintComponent(QPainter& painter, const QRectF& box) const
{
    paint(painter, box.center(), m_value);
}

void ODDot::paint(QPainter& painter, const QPointF& centre, const Value& value)
{
    const qreal size = dotSize(value.size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (value.glow && size > 0) {
        QRadialGradient halo(centre, glowReach * size);
        halo.setColorAt(0.2 / glowReach, ODColor::withOpacity(value.color, 0.6));
        halo.setColorAt(1, ODColor::withOpacity(value.color, 0));
        painter.setBrush(halo);
        painter.drawEllipse(centre, glowReach * size, glowReach * size);
    }
    painter.setBrush(value.color);
    painter.drawEllipse(centre, size / 2, size / 2);
    painter.restore();
}

} // namespace kestrov
