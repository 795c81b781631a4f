#pragma once

#include <QPainter>
#include <QRect>
#include <QRegion>

#include <algorithm>

namespace kestrov::DamagedRects {

// Qt's raster engine splits a fill or a blend of more than about a hundred lines over its pool of threads and
// waits for them: waking every thread of the pool costs more than the few lines a frame paints. A band of this
// many lines stays on the painting thread.
inline constexpr int bandLines = 64;

// Calls `paint` once for every band of at most bandLines lines of every rectangle of a damaged `region`, with the
// painter clipped to that band. Two small animated children far apart (two breathing dots) damage one region of
// two rectangles; a layer behind them painted against that region as a whole would fill the whole box around
// both, line by line on Qt's pool of threads, where one clipped to each band copies a few pixels on this thread.
template <class Paint>
void paint(QPainter& painter, const QRegion& region, Paint paint)
{
    for (const QRect& part : region) {
        for (int top = part.top(); top <= part.bottom(); top += bandLines) {
            const QRect band(part.left(), top, part.width(), std::min(bandLines, part.bottom() - top + 1));
            painter.save();
            painter.setClipRect(band);
            paint(band);
            painter.restore();
        }
    }
}

} // namespace kestrov::DamagedRects
