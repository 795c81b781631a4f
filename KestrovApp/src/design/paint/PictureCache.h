#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

namespace kestrov {

// Pictures that components draw alike on every repaint (a panel's glass, a grid's frame of cells and captions),
// kept by a key that names everything the drawing depends on, in a cache bounded by its pixels. Main thread only;
// elsewhere every call draws afresh.
namespace PictureCache {

// The picture under `key`, else one drawn by `draw` (in logical pixels, on a transparent image of `size` at
// `devicePixelRatio`) and kept. `key` must change whenever what `draw` paints would.
QImage
picture(const QString& key, const QSize& size, qreal devicePixelRatio, const std::function<void(QPainter&)>& draw);

// How many pictures were drawn afresh so far (for tests and measurements).
qint64 drawnCount();

// Empties the cache.
void clear();

} // namespace PictureCache

} // namespace kestrov
