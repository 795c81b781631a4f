#pragma once

#include "design/paint/ODValueView.h"
#include "shell/popover/MenuLivePanelMode.h"

namespace kestrov {

// The head of the popover's live panel for the selected tab: its symbol on a tinted tile, its title over its
// subtitle, and on the right the fixed "2s cadence" chip in the tab's tint, on the title's baseline. Hovering the
// chip explains it.
class MenuLivePanelHeader : public ODValueView<MenuLivePanelMode> {
    Q_OBJECT

public:
    static QString cadenceText();
    static QString cadenceHelp();

    explicit MenuLivePanelHeader(QWidget* parent = nullptr);

    // Where the chip lies in a header `width` wide.
    QRectF chipRect(qreal width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
