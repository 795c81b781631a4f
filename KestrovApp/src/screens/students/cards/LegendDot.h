#pragma once

#include "design/paint/ODValueView.h"

#include <QColor>

namespace kestrov {

// The value LegendDot is drawn from.
struct LegendDotValue {
    QColor color;
    QString label;
    bool operator==(const LegendDotValue&) const = default;
};

// A legend item: a 6-pixel dot of its colour and the label beside it.
class LegendDot : public ODValueView<LegendDotValue> {
    Q_OBJECT

public:
    explicit LegendDot(LegendDotValue value = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
