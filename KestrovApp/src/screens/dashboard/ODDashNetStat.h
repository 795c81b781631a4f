#pragma once

#include "design/paint/ODValueView.h"

#include <QColor>

namespace kestrov {

struct ODDashNetStatValue {
    QString value;
    QString label;
    QColor color;
    bool operator==(const ODDashNetStatValue&) const = default;
};

// A figure with its caption under it: the value large in the mono face in its colour, the spaced label dim. In a
// narrow column it gives up width down to its figure's, and the caption is cut at its tail.
class ODDashNetStat : public ODValueView<ODDashNetStatValue> {
    Q_OBJECT

public:
    using Value = ODDashNetStatValue;

    explicit ODDashNetStat(Value value = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
