#pragma once

#include "design/paint/ODValueView.h"

namespace kestrov {

// One recent command on nested glass, on one line cut at its end.
class ODCommandCell : public ODValueView<QString> {
    Q_OBJECT

public:
    explicit ODCommandCell(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void valueChanged() override;
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
