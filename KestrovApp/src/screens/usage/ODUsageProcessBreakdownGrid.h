#pragma once

#include "design/surfaces/ODCard.h"
#include "model/ProcessStat.h"
#include "model/StudentUsage.h"

class QLabel;

namespace kestrov {

class FillGridLayout;
class ODEyebrow;
class ODUsageBreakdownCell;

// How the student's processes divide: TRAINING / NOTEBOOK / CPU from the snapshot's processes, else TRAINING /
// OTHER from the summary; or a note that nothing was reported for the user.
class ODUsageProcessBreakdownGrid : public ODCard {
    Q_OBJECT

public:
    explicit ODUsageProcessBreakdownGrid(QWidget* parent = nullptr);

    void setInput(const QList<ProcessStat>& processes, const StudentUsage& student);
    ODEyebrow* eyebrow() const { return m_eyebrow; }
    const QList<ODUsageBreakdownCell*>& cells() const { return m_cells; }
    // The note shown instead of the cells; empty while the cells show.
    QString absenceText() const;

private:
    ODEyebrow* m_eyebrow;
    QLabel* m_absence;
    QWidget* m_grid;
    FillGridLayout* m_gridLayout;
    QList<ODUsageBreakdownCell*> m_cells;
};

} // namespace kestrov
