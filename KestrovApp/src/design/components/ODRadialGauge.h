#pragma once

#include "design/paint/ODValueView.h"

#include <QColor>

namespace kestrov {

// The value ODRadialGauge is drawn from: a share from 0 to 1 and its label.
struct ODRadialGaugeValue {
    double fraction = 0;
    QColor tint;
    QString label;
    qreal diameter = 64;
    qreal lineWidth = 6;
    bool operator==(const ODRadialGaugeValue&) const = default;
};

// A ring gauge `diameter` across: a track circle and an arc in the tint from twelve o'clock, clockwise over the
// share (at least 0.003 of the circle, at most all of it), with the label in the middle. The strokes are centred
// on the circle, so half a line width lies outside the layout size. A share that is no number draws no arc.
class ODRadialGauge : public ODValueView<ODRadialGaugeValue> {
    Q_OBJECT

public:
    using Value = ODRadialGaugeValue;

    explicit ODRadialGauge(QWidget* parent = nullptr);
    explicit ODRadialGauge(Value value, QWidget* parent = nullptr);

    // min(max(f, 0.003), 1); NaN for a share that is no number.
    static double shownFraction(double fraction);
    // Draws a gauge of `value` centred in `box` (a card that paints its gauge itself).
    static void paint(QPainter& painter, const QRectF& box, const Value& value);

    QSize sizeHint() const override;

protected:
    void valueChanged() override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
