#pragma once

#include "design/motion/Motion.h"

#include <QtGlobal>

namespace kestrov {

// A figure that moves to new targets over a Motion, read at a time of MotionClock's time line. A new target
// always starts from the value shown at that moment, so a change that arrives mid-way (a refresh that comes
// before the last move ended) turns smoothly instead of jumping back to where the last move began.
class AnimatedValue {
public:
    explicit AnimatedValue(double value = 0);

    double value(qint64 now) const;
    double target() const { return m_to; }
    bool isMoving(qint64 now) const;

    // Moves to `target` from value(now). Without a duration, or from or to a value that is no finite number,
    // the figure jumps.
    void setTarget(double target, const Motion& motion, qint64 now);
    void jumpTo(double value);

private:
    double m_from;
    double m_to;
    qint64 m_start = 0;
    Motion m_motion;
};

} // namespace kestrov
