#pragma once

#include "design/motion/KeyedTransition.h"
#include "design/motion/Motion.h"
#include "design/motion/WidgetFades.h"

#include <QBoxLayout>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace kestrov {

// The rows of a card's list, one widget per key: a key that stays keeps its widget (given its new value), a new
// key gets a widget that fades in as it comes down from the top, and a key that went away leaves a picture fading
// out as it rises. The first list stands at once. Repeated keys are told apart by their occurrence.
template <class Row>
class KeyedRowList {
public:
    // `make` builds a new row (wiring its signals); a plain new Row by default.
    KeyedRowList(
        QWidget* panel, QBoxLayout* layout, std::function<Row*()> make = [] { return new Row; })
        : m_layout(layout)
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
        for (Row* leaving : std::as_const(m_rows)) {
            m_fades->leave(leaving);
            delete leaving;
        }
        m_rows = kept;
        m_order = order;
        while (QLayoutItem* item = m_layout->takeAt(0))
            delete item;
        for (Row* row : m_order)
            m_layout->addWidget(row);
        for (Row* row : entering)
            m_fades->enter(row);
    }

    const QList<Row*>& rows() const { return m_order; }
    const WidgetFades& fades() const { return *m_fades; }

private:
    QBoxLayout* m_layout;
    WidgetFades* m_fades;
    std::function<Row*()> m_make;
    QHash<QString, Row*> m_rows;
    QList<Row*> m_order;
    bool m_shown = false;
};

} // namespace kestrov
