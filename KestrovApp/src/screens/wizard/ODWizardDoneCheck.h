#pragma once

#include "design/paint/ODPaintedWidget.h"

namespace kestrov {

// The done step's mark: a 38-pixel teal check in a filled circle, glowing teal around it.
class ODWizardDoneCheck : public ODPaintedWidget {
    Q_OBJECT

public:
    static constexpr int side = 38;
    static constexpr qreal glowRadius = 12;

    explicit ODWizardDoneCheck(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
