#pragma once

#include "design/motion/KeyedTransition.h"
#include "design/motion/Motion.h"
#include "design/motion/WidgetFades.h"

#include <QHash>
#include <QLayout>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace kestrov {

// The rows of a list (or the tiles of a grid), one widget per key, in the order of the layout given: a key that stays
// keeps its widget (given its new value) and slides it from where it stood to its new place, a new key gets a widget
// that fades in as it comes down from the top, and a key that went away leaves a picture fading out as it rises. The
// first list stands at once, as does every list given no motion. Repeated keys are told apart by their occurrence.
template <class Row>
class KeyedRowList {
public:
    // `panel` holds the rows (the widget `layout` lays out, or one it sits in); `make` builds a new row (wiring its
    // signals), a plain new Row by default.
    KeyedRowList(
        QWidget* panel, QLayout* layout, std::function<Row*()> make = [] { return new Row; })
        : m_panel(panel)
        , m_layout(layout)
        , m_fades(new WidgetFades(panel))
        , m_make(std::move(make))
    {
        m_fades->setMovesFromTop(true);
    }

    // Shows one row per key in order; `apply` gives row i its value.
    void show(const QList<QString>& keys, const std::function<void(Row*, qsizetype)>& apply, const Motion& motion)
    {
        m_fades->setMotion(m_shown ? motion : Motion::none());
        m_shown = true;
        const bool moves = m_fades->animates();
        const QList<QString> distinct = KeyedTransition::distinct(keys);
        QHash<QString, Row*> kept;
        QList<Row*> order;
        QList<Row*> entering;
        for (qsizetype i = 0; i < distinct.size(); ++i) {
            Row* row = m_rows.take(distinct[i]);
            if (!row)
                entering.append(row = m_make());
            apply(row, i);
            kept.insert(distinct[i], row);
            order.append(row);
        }
        // Where the rows that stay stood, when the order changes or a row comes or goes above them; only rows in
        // sight are seen to slide, as the list may be far longer than its window.
        QList<std::pair<Row*, QPoint>> sliding;
        if (moves && order != m_order) {
            const QSet<Row*> fresh(entering.cbegin(), entering.cend());
            const QRect seen = inSight();
            for (Row* row : std::as_const(order)) {
                if (fresh.contains(row) || row->isHidden())
                    continue;
                const QRect place(row->mapTo(m_panel, QPoint(0, 0)), row->size());
                if (seen.intersects(place))
                    sliding.append({row, place.topLeft()});
            }
        }
        for (Row* leaving : std::as_const(m_rows)) {
            m_fades->leave(leaving);
            delete leaving;
        }
        m_rows = kept;
        if (order != m_order) {
            m_order = order;
            while (QLayoutItem* item = m_layout->takeAt(0))
                delete item;
            for (Row* row : std::as_const(m_order))
                m_layout->addWidget(row);
        }
        for (const auto& [row, from] : std::as_const(sliding))
            m_fades->slide(row, from);
        for (Row* row : std::as_const(entering))
            m_fades->enter(row);
    }

    // Whether the list moves whatever the motion preference says, for a screen that moves regardless.
    void setKeepsMoving(bool keeps) { m_fades->setKeepsMoving(keeps); }

    const QList<Row*>& rows() const { return m_order; }
    const WidgetFades& fades() const { return *m_fades; }

private:
    // The part of the panel its window can show: its rectangle cut by each of its ancestors'.
    QRect inSight() const
    {
        QRect seen = m_panel->rect();
        QPoint offset;
        for (const QWidget* widget = m_panel; !widget->isWindow() && widget->parentWidget();
             widget = widget->parentWidget()) {
            offset += widget->pos();
            seen &= widget->parentWidget()->rect().translated(-offset);
        }
        return seen;
    }

    QWidget* m_panel;
    QLayout* m_layout;
    WidgetFades* m_fades;
    std::function<Row*()> m_make;
    QHash<QString, Row*> m_rows;
    QList<Row*> m_order;
    bool m_shown = false;
};

} // namespace kestrov
