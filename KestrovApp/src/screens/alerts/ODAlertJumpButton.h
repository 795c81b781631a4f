#pragma once

#include "design/controls/ODControl.h"
#include "screens/alerts/ODAlertJump.h"

namespace kestrov {

// The small button that opens the screen an alert points at: its label in teal mono on a capsule outlined in teal,
// the whole capsule taking the click, the label as its tooltip. Tab reaches it and Space presses it.
class ODAlertJumpButton : public ODControl {
    Q_OBJECT

public:
    explicit ODAlertJumpButton(QWidget* parent = nullptr);

    const ODAlertJump& jump() const { return m_jump; }
    void setJump(const ODAlertJump& jump);

    static QFont labelFont();
    static QSize naturalSize(const QString& label);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    ODAlertJump m_jump;
};

} // namespace kestrov
