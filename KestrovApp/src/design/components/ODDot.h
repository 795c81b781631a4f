#pragma once

#include "design/paint/ODValueView.h"

#include <QColor>

namespace kestrov {

// The value ODDot is drawn from.
struct ODDotValue {
    QColor color;
    bool glow = false;
    qreal size = 7;
    bool operator==(const ODDotValue&) const = default;
};

// A status dot `size` across. With `glow`, a soft halo of its colour reaches 1.6 sizes from its centre; the halo
// takes no part in layout, where the dot stays `size` by `size`.
class ODDot : public ODValueView<ODDotValue> {
    Q_OBJECT

public:
    using Value = ODDotValue;

    explicit ODDot(QWidget* parent = nullptr);
    explicit ODDot(Value value, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // Draws a dot of `value` centred on `centre`, its halo included (for components that paint dots themselves).
    static void paint(QPainter& painter, const QPointF& centre, const Value& value);

protected:
    void valueChanged() override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
