#pragma once

#include "design/motion/Motion.h"

#include <QVariantAnimation>
#include <QWidget>

namespace kestrov {

// The copilot's place at the window's trailing edge: a panel 400 pixels wide that moves in from that edge when
// opened and back out when closed, taking its width from the screen beside it as it goes.
class ODCopilotSlot : public QWidget {
    Q_OBJECT

public:
    static constexpr int panelWidth = 400;

    // `panel` becomes the slot's child.
    explicit ODCopilotSlot(QWidget* panel, QWidget* parent = nullptr);

    bool isOpen() const { return m_open; }
    // Opens or closes the panel along `motion`; Motion::none() moves it at once.
    void setOpen(bool open, const Motion& motion);
    bool isMoving() const { return m_slide.state() == QAbstractAnimation::Running; }
    QWidget* panel() const { return m_panel; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(int width);

    bool m_open = false;
    QWidget* m_panel;
    QVariantAnimation m_slide;
};

} // namespace kestrov
