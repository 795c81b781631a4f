#include "design/motion/KeyedTransition.h"

#include "design/motion/ReducedMotion.h"

#include <QSet>

#include <algorithm>

namespace kestrov {

QList<QString> KeyedTransition::distinct(const QList<QString>& keys)
{
    QHash<QString, int> seen;
    QList<QString> unique;
    unique.reserve(keys.size());
    for (const QString& key : keys) {
        const int occurrence = ++seen[key];
        unique.append(occurrence == 1 ? key : key + u'#' + QString::number(occurrence));
    }
    return unique;
}

void KeyedTransition::update(const QList<QString>& keys, const QList<double>& places, const Motion& motion, qint64 now)
{
    const bool animate = m_started && motion.animates() && !ReducedMotion::isOn();
    const Motion move = animate ? motion : Motion::none();
    const QList<QString> unique = distinct(keys);
    const QSet<QString> present(unique.cbegin(), unique.cend());
    for (auto it = m_states.begin(); it != m_states.end(); ++it) {
        if (it->index >= 0 && !present.contains(it.key())) {
            it->index = -1;
            it->presence.setTarget(0, move, now);
        }
    }
    for (qsizetype i = 0; i < unique.size(); ++i) {
        const double place = places.value(i);
        auto it = m_states.find(unique[i]);
        if (it == m_states.end()) {
            State state{AnimatedValue(place), AnimatedValue(animate ? 0 : 1), i};
            state.presence.setTarget(1, move, now);
            m_states.insert(unique[i], state);
            continue;
        }
        it->index = i;
        it->place.setTarget(place, move, now);
        it->presence.setTarget(1, move, now);
    }
    // Items gone at once (no motion) are not drawn at all.
    for (auto it = m_states.begin(); it != m_states.end();) {
        if (it->index < 0 && !it->presence.isMoving(now))
            it = m_states.erase(it);
        else
            ++it;
    }
    m_order = unique;
    m_started = true;
}

QList<KeyedTransition::Item> KeyedTransition::items(qint64 now) const
{
    QList<Item> drawn;
    for (qsizetype i = 0; i < m_order.size(); ++i) {
        const State& state = m_states[m_order[i]];
        drawn.append({m_order[i], i, state.place.value(now), state.presence.value(now)});
    }
    for (auto it = m_states.cbegin(); it != m_states.cend(); ++it) {
        if (it->index < 0 && it->presence.isMoving(now))
            drawn.append({it.key(), -1, it->place.value(now), it->presence.value(now)});
    }
    return drawn;
}

bool KeyedTransition::isMoving(qint64 now) const
{
    return std::ranges::any_of(
        m_states, [now](const State& state) { return state.place.isMoving(now) || state.presence.isMoving(now); });
}

} // namespace kestrov
