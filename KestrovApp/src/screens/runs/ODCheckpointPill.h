#pragma once

#include "design/paint/ODValueView.h"

namespace kestrov {

struct ODCheckpointPillValue {
    QString text;
    bool highlighted = false;

    bool operator==(const ODCheckpointPillValue&) const = default;
};

// One checkpoint as an outlined capsule of mono text: teal with a soft teal halo when highlighted (the best one),
// else dim on a hairline. The text is cut in the middle when the row is short of room.
class ODCheckpointPill : public ODValueView<ODCheckpointPillValue> {
    Q_OBJECT

public:
    using Value = ODCheckpointPillValue;

    explicit ODCheckpointPill(Value value = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void valueChanged() override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
