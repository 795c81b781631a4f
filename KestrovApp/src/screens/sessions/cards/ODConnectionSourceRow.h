#pragma once

#include "design/controls/ODControl.h"
#include "design/controls/ODTilePressStyle.h"
#include "model/ConnectionSource.h"

namespace kestrov {

// One sign-in origin as a button on nested glass: a dot (green while current), the name cut in the middle with a
// "current" tag, the kind, network and VPN hint under it, the flag or country code and an arrow at the right.
// Pressed, it shrinks to 99 % and dims to 88 % over 0.12 s; a click, Enter or Space opens the origin.
class ODConnectionSourceRow : public ODControl {
    Q_OBJECT

public:
    explicit ODConnectionSourceRow(QWidget* parent = nullptr);

    void setSource(const ConnectionSource& source);
    const ConnectionSource& source() const { return m_source; }
    double shownPress(qint64 now) const { return m_press.shown(now); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    ConnectionSource m_source;
    ODTilePressStyle m_press{0.99, 0.88};
};

} // namespace kestrov
