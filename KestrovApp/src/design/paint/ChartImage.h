#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace kestrov {

// A small line chart drawn into an image for places that carry a picture rather than a view: a lab story chapter
// and the lab mails. Pure painting on a QImage, so it needs fonts but no screen.
struct ChartImageStyle {
    // The plot's frame in points; the image adds `inset` on every side and is drawn at `pixelRatio`.
    QSizeF size{600, 200};
    qreal inset = 12;
    qreal pixelRatio = 2;
    QColor line{52, 199, 89};
    // The area under the line, filled from the line's colour at `areaTopOpacity` at the top of the plot to
    // `areaBottomOpacity` at its bottom; no area when absent.
    std::optional<qreal> areaTopOpacity{};
    qreal areaBottomOpacity = 0;
    // The x values are seconds since 1970 and their marks read as wall-clock times; otherwise plain numbers.
    bool timeAxis = false;
    int xMarks = 4;
    int yMarks = 3;
};

namespace ChartImage {

// Marks at whole multiples of a "nice" step (1, 2 or 5 times a power of ten, the one that comes nearest to
// `desired` parts) inside [low, high]; none when the range is empty or not finite.
QList<double> niceMarks(double low, double high, int desired);
// The same for seconds since 1970, with steps of whole seconds, minutes, hours or days a clock reads well.
QList<double> niceTimeMarks(double low, double high, int desired);

// A centripetal Catmull-Rom curve (alpha 0.5) through the points in order, as cubic segments: it passes through
// every point and never loops or overshoots between two close points.
QPainterPath catmullRom(const QList<QPointF>& points);

// The pixel positions a line through `pixels` (in order, x rising) needs to look the same: in each column
// `columnWidth` wide, its first, lowest, highest and last point, in their order. Thousands of points drawn into a
// few hundred columns cost the painter and the encoder without changing a pixel that matters.
QList<QPointF> thinned(const QList<QPointF>& pixels, qreal columnWidth);

// The chart of the points, in their order, on white: `size` plus the inset, times the pixel ratio, in pixels.
// A null image with fewer than 2 points or a non-finite value among them.
QImage image(const QList<QPointF>& points, const ChartImageStyle& style);

// image() encoded as PNG; none when there is no image or it cannot be encoded.
std::optional<QByteArray> png(const QList<QPointF>& points, const ChartImageStyle& style);

} // namespace ChartImage

} // namespace kestrov
