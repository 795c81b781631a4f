#pragma once

#include "screens/processes/ProcessRowFigures.h"

#include <QAbstractButton>

namespace kestrov {

// The "kill" button of a process row: the word in a rounded outline as wide as the column, red and enabled when the
// viewer may end the process, dim and disabled when not. Its tooltip says why either way.
class ODProcessKillButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit ODProcessKillButton(QWidget* parent = nullptr);

    // Takes the look, the enabled state and the tooltip of a cell in the button state.
    void setCell(const ODKillCell& cell);
    const ODKillCell& cell() const { return m_cell; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ODKillCell m_cell;
};

} // namespace kestrov
