#pragma once

#include "design/motion/AnimatedValue.h"

#include <QHash>
#include <QString>

namespace kestrov {

// Figures of a painted list that glide to new readings, one per row key: a row seen before moves from what it
// shows, a new row stands at once, and rows no longer listed are forgotten.
class KeyedGlide {
public:
    explicit KeyedGlide(int durationMs)
        : m_durationMs(durationMs)
    {
    }

    // The targets of one new value, in any order; keys not given are dropped.
    void setTargets(const QHash<QString, double>& targets, qint64 now);
    double value(const QString& key, qint64 now) const;
    bool isMoving(qint64 now) const;

private:
    int m_durationMs;
    QHash<QString, AnimatedValue> m_values;
};

} // namespace kestrov
