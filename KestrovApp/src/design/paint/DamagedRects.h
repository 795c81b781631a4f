#pragma once

#include <QPainter>
#include <QRect>
#include <QRegion>

namespace kestrov::DamagedRects {

// Calls `paint` once for every rectangle of a damaged `region`, with the painter clipped to that rectangle. Two
// small animated children far apart (two breathing dots) damage one region of two rectangles; a layer behind them
// painted against that region as a whole would fill the whole box around both, line by line on Qt's pool of
// threads, where one clipped to each rectangle copies a few pixels on this thread.
template <class Paint>
void paint(QPainter& painter, const QRegion& region, Paint paint)
{
    for (const QRect& part : region) {
        painter.save();
        painter.setClipRect(part);
        paint(part);
        painter.restore();
    }
}

} // namespace kestrov::DamagedRects
