#pragma once

#include "design/paint/ODValueView.h"

namespace kestrov {

// The value ODSessionDetailLine is drawn from.
struct ODSessionDetailLineValue {
    QString label;
    QString value;
    bool operator==(const ODSessionDetailLineValue&) const = default;
};

// One fact of the active session: the small upper-cased label in a 46-pixel column, then the value on one line
// cut in the middle.
class ODSessionDetailLine : public ODValueView<ODSessionDetailLineValue> {
    Q_OBJECT

public:
    using Value = ODSessionDetailLineValue;

    explicit ODSessionDetailLine(Value value = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
