#pragma once

#include "shell/popover/MenuCapacityModel.h"
#include "shell/popover/MenuPanelView.h"

#include <QList>

namespace kestrov {

// The "Capacity" tab of the popover's live panel: the six capacity tiles in two equal columns, 8 apart and 8 from
// the edges, each 61 high: a tinted symbol tile beside the figure (shrinking to 0.75 before it is cut), the title
// and the detail. Three rows need 215 of the tab's 218.
class MenuIdleCapacitySnapshot : public MenuPanelView<QList<MenuCapacityCell>> {
    Q_OBJECT

public:
    static constexpr qreal cellHeight = 61;
    static constexpr qreal spacing = 8;
    static constexpr qreal inset = 8;

    explicit MenuIdleCapacitySnapshot(QWidget* parent = nullptr);

    // Where cell `index` lies in a grid `width` wide (left to right, top to bottom).
    static QRectF cellRect(qsizetype index, qreal width);

    int heightForWidth(int width) const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
