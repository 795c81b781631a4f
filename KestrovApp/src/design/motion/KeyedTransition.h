#pragma once

#include "design/motion/AnimatedValue.h"

#include <QHash>
#include <QList>
#include <QString>

namespace kestrov {

// The items of a list that animates its changes by identity: an item that comes fades in from the top, one that
// goes fades out where it last stood, and one that stays keeps its identity and glides to its new place. The
// caller lays the list out and hands over each item's key and place (a position along the list, in pixels);
// painting then reads every item to draw with how present it is. Keys may repeat: a repeated key is told apart by
// its occurrence, so the list never merges two items.
class KeyedTransition {
public:
    struct Item {
        QString key; // unique within the list (repeats carry "#2", "#3", ...)
        qsizetype index = -1; // place in the list handed over last; -1 for an item leaving
        double place = 0; // its position now
        double presence = 1; // 0 (absent) to 1 (fully in)
    };

    // Takes the list's new keys and places. The first list, and every list while `motion` does not animate, is
    // shown at once; later lists move over `motion`.
    void update(const QList<QString>& keys, const QList<double>& places, const Motion& motion, qint64 now);
    // Every item to draw at `now`: those of the last list in its order, then those still leaving.
    QList<Item> items(qint64 now) const;
    bool isMoving(qint64 now) const;
    // The keys as the list tells them apart: the second and later occurrences of a key get "#n" appended.
    static QList<QString> distinct(const QList<QString>& keys);

private:
    struct State {
        AnimatedValue place;
        AnimatedValue presence;
        qsizetype index = -1;
    };

    QList<QString> m_order;
    QHash<QString, State> m_states;
    bool m_started = false;
};

} // namespace kestrov
