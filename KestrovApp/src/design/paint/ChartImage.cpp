#include "design/paint/ChartImage.h"

#include "design/tokens/ODFont.h"

#include <QBuffer>
#include <QDateTime>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>

namespace kestrov::ChartImage {

namespace {

const QColor gridColor(0, 0, 0, 28);
const QColor labelColor(0, 0, 0, 140);
constexpr qreal labelSize = 10;
constexpr qreal labelGap = 4;

// 1, 2 or 5 times a power of ten: the one nearest to cutting `span` into `desired` parts, measured on a log scale.
double niceStep(double span, int desired)
{
    const double raw = span / std::max(desired, 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double ratio = raw / magnitude;
    const double factor = ratio >= std::sqrt(50.0) ? 10
        : ratio >= std::sqrt(10.0)                 ? 5
        : ratio >= std::sqrt(2.0)                  ? 2
                                                   : 1;
    return factor * magnitude;
}

double niceTimeStep(double span, int desired)
{
    static constexpr std::array<double, 20> steps{1,   2,    5,    10,   15,    30,    60,    120,   300,    600,
                                                  900, 1800, 3600, 7200, 10800, 21600, 43200, 86400, 172800, 604800};
    const double raw = span / std::max(desired, 1);
    for (const double step : steps) {
        if (step >= raw)
            return step;
    }
    return niceStep(span / 86400, desired) * 86400;
}

QList<double> multiplesWithin(double low, double high, double step)
{
    QList<double> marks;
    if (!(step > 0) || !std::isfinite(step))
        return marks;
    for (double k = std::ceil(low / step - 1e-9); k * step <= high + step * 1e-9; ++k)
        marks.append(k * step == 0 ? 0.0 : k * step);
    return marks;
}

bool usable(double low, double high)
{
    return std::isfinite(low) && std::isfinite(high) && high > low;
}

QString numberLabel(double value, double step)
{
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    return QString::number(value, 'f', decimals);
}

QString timeLabel(double seconds, double step)
{
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000)).toLocalTime();
    if (step >= 86400)
        return time.toString(QStringLiteral("MMM d"));
    return time.toString(step < 60 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
}

// Control points of the Bezier segment from p1 to p2 of a centripetal Catmull-Rom curve with neighbours p0 and p3.
std::pair<QPointF, QPointF> controls(QPointF p0, QPointF p1, QPointF p2, QPointF p3)
{
    const auto power = [](QPointF a, QPointF b) { return std::pow(std::hypot(b.x() - a.x(), b.y() - a.y()), 0.5); };
    const double d1 = power(p0, p1);
    const double d2 = power(p1, p2);
    const double d3 = power(p2, p3);
    QPointF first = p1;
    QPointF second = p2;
    if (d1 > 1e-9 && d2 > 1e-9) {
        first = (d1 * d1 * p2 - d2 * d2 * p0 + (2 * d1 * d1 + 3 * d1 * d2 + d2 * d2) * p1) / (3 * d1 * (d1 + d2));
    }
    if (d3 > 1e-9 && d2 > 1e-9) {
        second = (d3 * d3 * p1 - d2 * d2 * p3 + (2 * d3 * d3 + 3 * d3 * d2 + d2 * d2) * p2) / (3 * d3 * (d3 + d2));
    }
    return {first, second};
}

// Qt maps this quality to zlib level 1. A chart is lines on white: the fastest level keeps its PNG near the
// smallest at a fraction of the default level's time, which mattered with three charts per mail.
constexpr int pngQuality = 85;

} // namespace

QList<QPointF> thinned(const QList<QPointF>& pixels, qreal columnWidth)
{
    if (pixels.size() <= 4 || !(columnWidth > 0))
        return pixels;
    QList<QPointF> kept;
    qsizetype first = 0;
    while (first < pixels.size()) {
        const qreal column = std::floor(pixels[first].x() / columnWidth);
        qsizetype last = first;
        qsizetype low = first;
        qsizetype high = first;
        while (last + 1 < pixels.size() && std::floor(pixels[last + 1].x() / columnWidth) == column) {
            ++last;
            if (pixels[last].y() < pixels[low].y())
                low = last;
            if (pixels[last].y() > pixels[high].y())
                high = last;
        }
        // The column's first and last points join it to its neighbours; its highest and lowest keep every peak.
        std::array<qsizetype, 4> picks{first, std::min(low, high), std::max(low, high), last};
        const auto end = std::unique(picks.begin(), picks.end());
        for (auto pick = picks.begin(); pick != end; ++pick)
            kept.append(pixels[*pick]);
        first = last + 1;
    }
    return kept;
}

QList<double> niceMarks(double low, double high, int desired)
{
    if (!usable(low, high))
        return {};
    return multiplesWithin(low, high, niceStep(high - low, desired));
}

QList<double> niceTimeMarks(double low, double high, int desired)
{
    if (!usable(low, high))
        return {};
    return multiplesWithin(low, high, niceTimeStep(high - low, desired));
}

QPainterPath catmullRom(const QList<QPointF>& points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const QPointF p0 = points[std::max<qsizetype>(i - 1, 0)];
        const QPointF p3 = points[std::min(i + 2, points.size() - 1)];
        const auto [c1, c2] = controls(p0, points[i], points[i + 1], p3);
        path.cubicTo(c1, c2, points[i + 1]);
    }
    return path;
}

QImage image(const QList<QPointF>& points, const ChartImageStyle& style)
{
    if (points.size() < 2)
        return {};
    double minX = points.first().x(), maxX = minX, minY = points.first().y(), maxY = minY;
    for (const QPointF& point : points) {
        if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
            return {};
        minX = std::min(minX, point.x());
        maxX = std::max(maxX, point.x());
        minY = std::min(minY, point.y());
        maxY = std::max(maxY, point.y());
    }
    // The value axis starts at zero, as the area rests on it; a flat series still gets a range to sit in.
    double lowY = std::min(0.0, minY);
    double highY = std::max(0.0, maxY);
    if (highY <= lowY)
        highY = lowY + 1;
    const double yStep = niceStep(highY - lowY, style.yMarks);
    // Out to whole steps; the tolerance keeps a bound that is already on a step, such as zero, where it is.
    lowY = std::floor(lowY / yStep + 1e-9) * yStep;
    highY = std::ceil(highY / yStep - 1e-9) * yStep;
    if (maxX <= minX) {
        minX -= 1;
        maxX += 1;
    }
    const double xStep = style.timeAxis ? niceTimeStep(maxX - minX, style.xMarks) : niceStep(maxX - minX, style.xMarks);
    const QList<double> xMarks = multiplesWithin(minX, maxX, xStep);
    const QList<double> yMarks = multiplesWithin(lowY, highY, yStep);

    const QSizeF logical(style.size.width() + 2 * style.inset, style.size.height() + 2 * style.inset);
    // Opaque: the chart sits on white, and a PNG without an alpha channel is a quarter smaller and quicker to write.
    QImage out((logical * style.pixelRatio).toSize(), QImage::Format_RGB32);
    if (out.isNull())
        return {};
    out.setDevicePixelRatio(style.pixelRatio);
    out.fill(Qt::white);

    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = ODFont::mono(labelSize);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    qreal yLabelWidth = 0;
    for (const double mark : yMarks)
        yLabelWidth = std::max(yLabelWidth, metrics.horizontalAdvance(numberLabel(mark, yStep)));
    const QRectF frame(QPointF(style.inset, style.inset), style.size);
    const QRectF plot
        = frame.adjusted(0, metrics.height() / 2, -(yLabelWidth + labelGap), -(metrics.height() + labelGap));
    const auto toPixel = [&](double x, double y) {
        return QPointF(plot.left() + (x - minX) / (maxX - minX) * plot.width(),
                       plot.bottom() - (y - lowY) / (highY - lowY) * plot.height());
    };

    painter.setPen(QPen(gridColor, 0.5));
    for (const double mark : yMarks) {
        const qreal y = toPixel(minX, mark).y();
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    for (const double mark : xMarks) {
        const qreal x = toPixel(mark, lowY).x();
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }

    QList<QPointF> pixels;
    pixels.reserve(points.size());
    for (const QPointF& point : points)
        pixels.append(toPixel(point.x(), point.y()));
    pixels = thinned(pixels, 1 / style.pixelRatio);
    // Where points stand closer than a pixel a curve through them looks no different from straight joins, and
    // flattening thousands of curve segments cost more than all the rest of the chart.
    QPainterPath line;
    if (pixels.size() > plot.width() * style.pixelRatio)
        line.addPolygon(QPolygonF(pixels));
    else
        line = catmullRom(pixels);
    if (style.areaTopOpacity) {
        QPainterPath area = line;
        const qreal base = toPixel(minX, std::clamp(0.0, lowY, highY)).y();
        area.lineTo(pixels.last().x(), base);
        area.lineTo(pixels.first().x(), base);
        area.closeSubpath();
        QColor top = style.line;
        top.setAlphaF(static_cast<float>(*style.areaTopOpacity));
        QColor bottom = style.line;
        bottom.setAlphaF(static_cast<float>(style.areaBottomOpacity));
        QLinearGradient gradient(plot.topLeft(), plot.bottomLeft());
        gradient.setColorAt(0, top);
        gradient.setColorAt(1, bottom);
        painter.fillPath(area, gradient);
    }
    painter.setPen(QPen(style.line, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(line);

    painter.setPen(labelColor);
    for (const double mark : yMarks) {
        const QRectF box(plot.right() + labelGap, toPixel(minX, mark).y() - metrics.height() / 2, yLabelWidth,
                         metrics.height());
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, numberLabel(mark, yStep));
    }
    for (const double mark : xMarks) {
        const QString text = style.timeAxis ? timeLabel(mark, xStep) : numberLabel(mark, xStep);
        const qreal width = metrics.horizontalAdvance(text);
        const qreal left = std::clamp(toPixel(mark, lowY).x() - width / 2, frame.left(), frame.right() - width);
        painter.drawText(QRectF(left, plot.bottom() + labelGap, width, metrics.height()), Qt::AlignCenter, text);
    }
    return out;
}

std::optional<QByteArray> png(const QList<QPointF>& points, const ChartImageStyle& style)
{
    const QImage chart = image(points, style);
    if (chart.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !chart.save(&buffer, "PNG", pngQuality) || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

} // namespace kestrov::ChartImage
