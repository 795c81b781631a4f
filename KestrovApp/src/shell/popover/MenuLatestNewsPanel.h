#pragma once

#include "shell/popover/MenuNewsItem.h"
#include "shell/popover/MenuPanelView.h"

#include <QList>

namespace kestrov {

// The "Brief" tab of the popover's live panel: one 44-high row per news item (a tinted symbol tile, the title
// shrinking to 0.75 before it is cut, the detail cut in the middle), 7 apart, 8 from the edges. The items come
// cut to four, which fit the tab's 218 in 213.
class MenuLatestNewsPanel : public MenuPanelView<QList<MenuNewsItem>> {
    Q_OBJECT

public:
    static constexpr qreal rowHeight = 44;
    static constexpr qreal rowSpacing = 7;
    static constexpr qreal inset = 8;

    explicit MenuLatestNewsPanel(QWidget* parent = nullptr);

    // Where row `index` lies in a panel `width` wide.
    static QRectF rowRect(qsizetype index, qreal width);

    int heightForWidth(int width) const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
