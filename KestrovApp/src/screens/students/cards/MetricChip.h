#pragma once

#include "design/paint/ODValueView.h"
#include "screens/students/cards/StudentCardFigures.h"

namespace kestrov {

// A two-line figure on a faint rounded chip of its tint: the value over its small bold caption.
class MetricChip : public ODValueView<MetricChipValue> {
    Q_OBJECT

public:
    explicit MetricChip(MetricChipValue value = {}, QWidget* parent = nullptr);

    static QSizeF sizeOf(const MetricChipValue& value);
    static void paint(QPainter& painter, const QRectF& box, const MetricChipValue& value);

    QSize sizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
