#pragma once

#include "design/controls/ODControl.h"
#include "shell/popover/MenuLivePanelMode.h"

namespace kestrov {

// One tab of the popover's live panel: the tab's symbol and label centred on a rounded shape (radius 10) at least
// 42 high that shares the row equally with its siblings. Selected, it is drawn in the mode's tint on a faint tint
// with a tint outline; otherwise secondary on a faint white with the older token set's stroke. Its owner sets the
// selection; a click only reports itself.
class MenuTabButton : public ODControl {
    Q_OBJECT

public:
    static constexpr int minimumHeight = 42;
    static constexpr qreal cornerRadius = 10;

    explicit MenuTabButton(MenuLivePanelMode mode, QWidget* parent = nullptr);

    MenuLivePanelMode mode() const { return m_mode; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MenuLivePanelMode m_mode;
};

} // namespace kestrov
