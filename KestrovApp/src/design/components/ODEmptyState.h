#pragma once

#include "design/paint/ODValueView.h"

namespace kestrov {

// The value ODEmptyState is drawn from.
struct ODEmptyStateValue {
    QString title;
    QString hint;
    bool operator==(const ODEmptyStateValue&) const = default;
};

// What a card shows when it has nothing to list: a dashed ring with "∅" in it, a title and a hint, centred and
// wrapped onto as many lines as they need, with 14 pixels of room above and below.
class ODEmptyState : public ODValueView<ODEmptyStateValue> {
    Q_OBJECT

public:
    using Value = ODEmptyStateValue;

    explicit ODEmptyState(QWidget* parent = nullptr);
    explicit ODEmptyState(Value value, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
