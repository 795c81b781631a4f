#pragma once

#include "design/components/ODRunStatCell.h"
#include "design/paint/ODValueView.h"

namespace kestrov {

// One count of the process breakdown: the label over the figure in its colour (shrinking to 70 % before it would
// be cut), on a nested glass panel.
class ODUsageBreakdownCell : public ODValueView<ODRunStatCell> {
    Q_OBJECT

public:
    using Value = ODRunStatCell;

    explicit ODUsageBreakdownCell(Value value, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void valueChanged() override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
