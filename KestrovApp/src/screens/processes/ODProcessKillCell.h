#pragma once

#include "screens/processes/ProcessRowFigures.h"

#include <QWidget>

#include <functional>

namespace kestrov {

class ODProcessKillButton;
class ODProcessSpinner;

// The kill column of a process row, 60 pixels wide: a spinner while a request runs, else the outcome word, else the
// kill button, else a dash whose tooltip names the server no configured server matches. A click here never reaches
// the row, so it never opens the process's detail.
class ODProcessKillCell : public QWidget {
    Q_OBJECT

public:
    explicit ODProcessKillCell(QWidget* parent = nullptr);

    void setCell(const ODKillCell& cell);
    const ODKillCell& cell() const { return m_cell; }
    // Called when the enabled button is pressed.
    void setOnKill(std::function<void()> onKill) { m_onKill = std::move(onKill); }

    ODProcessKillButton* button() const { return m_button; }
    ODProcessSpinner* spinner() const { return m_spinner; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    ODKillCell m_cell;
    ODProcessKillButton* m_button;
    ODProcessSpinner* m_spinner;
    std::function<void()> m_onKill;
};

} // namespace kestrov
