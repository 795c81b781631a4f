#pragma once

#include "design/paint/ODPaintedWidget.h"

namespace kestrov {

// The product's mark at the head of the sidebar: a small round gradient with a teal and a wider violet glow.
class ODBrandMark : public ODPaintedWidget {
    Q_OBJECT

public:
    static constexpr int side = 28;

    explicit ODBrandMark(QWidget* parent = nullptr);

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
