#pragma once

#include "design/paint/ODValueView.h"
#include "screens/students/cards/StudentCardFigures.h"

namespace kestrov {

// How evenly the week's GPU-hours are shared: the band's symbol and message, and "Inequity: N%" at the right, on
// a faint rounded panel of the band's colour.
class InequityBanner : public ODValueView<InequityBand> {
    Q_OBJECT

public:
    explicit InequityBanner(InequityBand band = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
