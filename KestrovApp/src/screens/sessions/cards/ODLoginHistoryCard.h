#pragma once

#include "design/motion/KeyedRowList.h"
#include "design/surfaces/ODCard.h"
#include "model/SSHAuthEvent.h"
#include "screens/sessions/cards/ODLoginHistoryRow.h"

#include <memory>

class QLabel;

namespace kestrov {

class ODEmptyState;

// The viewer's verified sign-ins, newest first, every one of them; rows are kept by the event's id, and rows that
// come or go fade and move at the top edge over 0.25 s. Without sign-ins, an empty state.
class ODLoginHistoryCard : public ODCard {
    Q_OBJECT

public:
    static constexpr double changeSeconds = 0.25;

    explicit ODLoginHistoryCard(QWidget* parent = nullptr);

    void setEvents(const QList<SSHAuthEvent>& events);
    QString eyebrow() const;
    const QList<ODLoginHistoryRow*>& rows() const { return m_rows->rows(); }
    const WidgetFades& fades() const { return m_rows->fades(); }
    bool showsEmptyState() const;

private:
    QLabel* m_eyebrow;
    ODEmptyState* m_empty;
    QWidget* m_list;
    std::unique_ptr<KeyedRowList<ODLoginHistoryRow>> m_rows;
};

} // namespace kestrov
