#pragma once

#include "design/motion/AnimatedValue.h"
#include "screens/processes/ProcessRowFigures.h"

#include <QPixmap>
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

    // How a change of state (a request starting, its outcome, the outcome going) cross-fades; at once by default.
    void setMotion(const Motion& motion) { m_motion = motion; }
    // How far the cell has come from the state before the last change to the current one: 0 to 1.
    double shownBlend(qint64 now) const { return m_blend.value(now); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    void blendStep();

    ODKillCell m_cell;
    Motion m_motion;
    AnimatedValue m_blend{1};
    QPixmap m_before; // the cell as it looked before the change, while the change fades in
    ODProcessKillButton* m_button;
    ODProcessSpinner* m_spinner;
    std::function<void()> m_onKill;
};

} // namespace kestrov
