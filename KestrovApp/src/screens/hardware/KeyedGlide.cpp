#include "screens/hardware/KeyedGlide.h"

#include "design/motion/Motion.h"

#include <algorithm>

namespace kestrov {

void KeyedGlide::setTargets(const QHash<QString, double>& targets, qint64 now)
{
    QHash<QString, AnimatedValue> next;
    for (auto it = targets.begin(); it != targets.end(); ++it) {
        const auto known = m_values.constFind(it.key());
        AnimatedValue value = known == m_values.constEnd() ? AnimatedValue(it.value()) : *known;
        if (value.target() != it.value())
            value.setTarget(it.value(), Motion::easeInOut(m_durationMs / 1000.0), now);
        next.insert(it.key(), value);
    }
    m_values = std::move(next);
}

double KeyedGlide::value(const QString& key, qint64 now) const
{
    const auto it = m_values.constFind(key);
    return it == m_values.constEnd() ? 0 : it->value(now);
}

bool KeyedGlide::isMoving(qint64 now) const
{
    return std::ranges::any_of(m_values, [now](const AnimatedValue& value) { return value.isMoving(now); });
}

} // namespace kestrov
