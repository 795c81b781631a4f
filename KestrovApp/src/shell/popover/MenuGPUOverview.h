#pragma once

#include "insight/FleetGPU.h"
#include "shell/popover/MenuPanelView.h"

#include <QList>
#include <QString>

namespace kestrov {

// The value MenuGPUOverview is drawn from: the GPUs shown (at most four) and the device count of the whole fleet.
struct MenuGPUOverviewValue {
    QList<FleetGPU> entries{};
    QString deviceCount{};

    bool operator==(const MenuGPUOverviewValue&) const = default;
};

// The popover's "GPU Fleet" section: a heading with the fleet's device count, then one 30-high row per shown GPU
// in two columns 6 apart: "#<index>", a utilisation bar (green above 70 %), the utilisation and the power draw.
// Its owner hides it while none of the shown GPUs is in use. Hovering a row names its server and GPU.
class MenuGPUOverview : public MenuPanelView<MenuGPUOverviewValue> {
    Q_OBJECT

public:
    static constexpr qreal rowHeight = 30;
    static constexpr qreal spacing = 6;

    explicit MenuGPUOverview(QWidget* parent = nullptr);

    // Where the row of entry `index` lies in a section `width` wide.
    static QRectF rowRect(qsizetype index, qreal width);

    int heightForWidth(int width) const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
