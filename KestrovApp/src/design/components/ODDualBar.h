#pragma once

#include "design/paint/ODValueView.h"

namespace kestrov {

// The value ODDualBar is drawn from: read and write shares from 0 to 1.
struct ODDualBarValue {
    double readFraction = 0;
    double writeFraction = 0;
    bool operator==(const ODDualBarValue&) const = default;
};

// A disk's read and write shares side by side, 3 pixels tall and 3 apart, splitting the width: the read bar teal,
// the write bar purple, each on the dimmed track. Both clamp as ODBar does.
class ODDualBar : public ODValueView<ODDualBarValue> {
    Q_OBJECT

public:
    using Value = ODDualBarValue;

    static constexpr qreal barHeight = 3;
    static constexpr qreal spacing = 3;

    explicit ODDualBar(QWidget* parent = nullptr);
    explicit ODDualBar(Value value, QWidget* parent = nullptr);

    // Draws the two bars across the top of `box` (a view that paints its rows itself).
    static void paint(QPainter& painter, const QRectF& box, const Value& value);

    QSize sizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
