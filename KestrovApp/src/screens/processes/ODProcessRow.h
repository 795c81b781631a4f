#pragma once

#include "model/ProcessStat.h"
#include "screens/processes/ProcessRowFigures.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace kestrov {

class ODProcessDataCells;
class ODProcessKillCell;

// What a process row is drawn from: the process, the state of its termination request and whether the viewer may
// end it, and what a click on the kill button and on the data cells asks of the screen.
struct ODProcessRowInput {
    ProcessStat process;
    bool isTerminating = false;
    std::optional<RemoteProcessTerminationResult> lastResult;
    std::optional<RemoteProcessTerminationEligibility> eligibility;
    std::function<void()> requestKill;
    std::function<void()> onOpenDetail;
};

// One process of the table: its data cells, then its kill column. The row lights up faintly under the pointer and
// has a hairline along its bottom. It decides nothing about termination; the screen does.
class ODProcessRow : public QWidget {
    Q_OBJECT

public:
    explicit ODProcessRow(QWidget* parent = nullptr);

    void setInput(ODProcessRowInput input);
    const ProcessStat& process() const { return m_input.process; }
    bool isHovered() const { return m_hovered; }

    ODProcessDataCells* dataCells() const { return m_cells; }
    ODProcessKillCell* killCell() const { return m_kill; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);

    ODProcessRowInput m_input;
    ODProcessDataCells* m_cells;
    ODProcessKillCell* m_kill;
    bool m_hovered = false;
};

} // namespace kestrov
