#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace kestrov {

// The small usage bar of the CPU and memory cells: a 3-pixel capsule track in the tint at 14 % with the share in
// the full tint over it. Nothing still shows a sliver of 0.6 % of the width; more than the whole shows a full bar.
struct ODProcessMiniBar {
    static constexpr qreal height = 3;

    double fraction = 0;
    QColor tint;

    // Draws the bar vertically centred in `box`, as wide as the box.
    void paint(QPainter& painter, const QRectF& box) const;
};

} // namespace kestrov
