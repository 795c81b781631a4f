#include "design/controls/ODTilePressStyle.h"

#include "design/motion/Motion.h"

#include <QPainter>

namespace kestrov {

bool ODTilePressStyle::follow(bool down, qint64 now)
{
    const double target = down ? 1 : 0;
    if (target == m_press.target())
        return false;
    m_press.setTarget(target, Motion::easeOut(pressMs / 1000.0), now);
    return true;
}

void ODTilePressStyle::apply(QPainter& painter, const QRectF& rect, qint64 now) const
{
    const double press = shown(now);
    const qreal scale = 1 - (1 - m_pressedScale) * press;
    const QPointF centre = rect.center();
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    painter.setOpacity(painter.opacity() * (1 - (1 - m_pressedOpacity) * press));
}

} // namespace kestrov
