#pragma once

#include "design/paint/ODValueView.h"

#include <QColor>
#include <QPointF>

namespace kestrov {

struct ODDashGlowChartValue {
    QList<double> series; // oldest first
    QColor tint;
    bool operator==(const ODDashGlowChartValue&) const = default;
};

// A series as a glowing line over a fading area, from the left edge to the right, with a dot on its last value.
// Values stand against the series' peak (at least 1); an empty series draws nothing.
class ODDashGlowChart : public ODValueView<ODDashGlowChartValue> {
    Q_OBJECT

public:
    using Value = ODDashGlowChartValue;

    explicit ODDashGlowChart(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {300, 86}; }
    QSize minimumSizeHint() const override { return {0, 86}; }

    // The largest value when above 1, else 1.
    static double peak(const QList<double>& series);
    // Where each value stands in a chart of `size`: evenly across, the last at the right edge (with two or more),
    // the height by the value's share of the peak, held to the chart.
    static QList<QPointF> points(const QList<double>& series, const QSizeF& size);
    // Draws the chart of `value` into `box`.
    static void paint(QPainter& painter, const QRectF& box, const Value& value);

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
