#pragma once

#include "design/paint/ODValueView.h"
#include "screens/students/cards/StudentCardFigures.h"

namespace kestrov {

// One user of the fair-share ranking: "#rank", the name in 100 pixels, the bar of their 7-day hours against the
// leader's on a track with the equal-share marker, and the hours.
class FairShareBar : public ODValueView<FairShareBarFigures> {
    Q_OBJECT

public:
    static constexpr qreal trackHeight = 14;

    explicit FairShareBar(FairShareBarFigures figures = {}, QWidget* parent = nullptr);

    // The track, the bar and the marker's centre line at the bar's current width.
    QRectF trackBox() const;
    QRectF barBox() const;
    std::optional<qreal> markerX() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
