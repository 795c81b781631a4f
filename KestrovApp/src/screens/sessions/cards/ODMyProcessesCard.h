#pragma once

#include "design/motion/KeyedRowList.h"
#include "design/surfaces/ODCard.h"
#include "model/ProcessStat.h"
#include "screens/sessions/cards/ODMyProcessRow.h"

#include <memory>

namespace kestrov {

class ODEmptyState;
class ODEyebrow;

// The viewer's processes, busiest first, every one of them; rows are kept by the process's identity, and rows
// that come or go fade and move at the top edge over 0.25 s. Without processes, an empty state.
class ODMyProcessesCard : public ODCard {
    Q_OBJECT

public:
    static constexpr double changeSeconds = 0.25;

    explicit ODMyProcessesCard(QWidget* parent = nullptr);

    void setProcesses(const QList<ProcessStat>& processes);
    const QList<ODMyProcessRow*>& rows() const { return m_rows->rows(); }
    const WidgetFades& fades() const { return m_rows->fades(); }
    ODEyebrow* eyebrow() const { return m_eyebrow; }
    bool showsEmptyState() const;

private:
    ODEyebrow* m_eyebrow;
    ODEmptyState* m_empty;
    QWidget* m_list;
    std::unique_ptr<KeyedRowList<ODMyProcessRow>> m_rows;
};

} // namespace kestrov
