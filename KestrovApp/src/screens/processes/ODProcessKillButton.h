#pragma once

#include "screens/processes/ProcessRowFigures.h"

#include "design/controls/ODControl.h"

namespace kestrov {

// The "kill" button of a process row: the word in a rounded outline as wide as the column, red and enabled when the
// viewer may end the process, dim and disabled when not. Its tooltip says why either way.
class ODProcessKillButton : public ODControl {
    Q_OBJECT

public:
    explicit ODProcessKillButton(QWidget* parent = nullptr);

    // Takes the look, the enabled state and the tooltip of a cell in the button state.
    void setCell(const ODKillCell& cell);
    const ODKillCell& cell() const { return m_cell; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    ODKillCell m_cell;
};

} // namespace kestrov
