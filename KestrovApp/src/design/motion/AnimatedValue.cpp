#include "design/motion/AnimatedValue.h"

#include "design/motion/ReducedMotion.h"

#include <cmath>

namespace kestrov {

AnimatedValue::AnimatedValue(double value)
    : m_from(value)
    , m_to(value)
{
}

double AnimatedValue::value(qint64 now) const
{
    if (!isMoving(now))
        return m_to;
    const double fraction = double(now - m_start) / double(m_motion.durationMs);
    return m_from + (m_to - m_from) * m_motion.progress(fraction);
}

bool AnimatedValue::isMoving(qint64 now) const
{
    return m_motion.animates() && !ReducedMotion::isOn() && now < m_start + m_motion.durationMs && m_from != m_to;
}

void AnimatedValue::setTarget(double target, const Motion& motion, qint64 now)
{
    const double current = value(now);
    if (!motion.animates() || ReducedMotion::isOn() || !std::isfinite(current) || !std::isfinite(target)) {
        jumpTo(target);
        return;
    }
    m_from = current;
    m_to = target;
    m_start = now;
    m_motion = motion;
}

void AnimatedValue::jumpTo(double value)
{
    m_from = value;
    m_to = value;
    m_motion = Motion::none();
}

} // namespace kestrov
