#pragma once

#include "design/motion/AnimatedValue.h"

#include <QRectF>

class QPainter;

namespace kestrov {

// The press feedback of a tile that is one button: while it is held down the tile is drawn at 98.5 % of its size
// about its centre and at 90 % opacity, easing there and back over 0.12 s. The dashboard's and the hardware
// screen's tiles press this way; a list row asks for its own scale and opacity.
class ODTilePressStyle {
public:
    static constexpr int pressMs = 120;

    explicit ODTilePressStyle(qreal pressedScale = 0.985, qreal pressedOpacity = 0.9)
        : m_pressedScale(pressedScale)
        , m_pressedOpacity(pressedOpacity)
    {
    }

    // Follows the button's down state at `now`; true when that starts a move the owner must redraw until it ends.
    bool follow(bool down, qint64 now);
    // 0 released to 1 pressed, as drawn at `now`.
    double shown(qint64 now) const { return m_press.value(now); }
    bool isMoving(qint64 now) const { return m_press.isMoving(now); }
    // Scales and dims the painter for a tile drawn in `rect`.
    void apply(QPainter& painter, const QRectF& rect, qint64 now) const;

private:
    qreal m_pressedScale;
    qreal m_pressedOpacity;
    AnimatedValue m_press;
};

} // namespace kestrov
