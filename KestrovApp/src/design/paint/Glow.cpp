#include "design/paint/Glow.h"

#include "design/paint/ContinuousShape.h"

#include <QCache>
#include <QCryptographicHash>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kestrov {

namespace {

// Three box blurs in a row approximate a Gaussian; these are the box widths for standard deviation `sigma`.
std::array<int, 3> boxWidths(qreal sigma)
{
    constexpr int passes = 3;
    const qreal ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    lower = std::max(lower, 1);
    const int upper = lower + 2;
    const qreal m = (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4 * lower - 4);
    const int lowerCount = int(std::round(m));
    std::array<int, 3> widths{};
    for (int i = 0; i < passes; ++i)
        widths[i] = i < lowerCount ? lower : upper;
    return widths;
}

// One box blur of `radius` along a line of `count` values `stride` apart, reading `source` into `target`.
void boxLine(const uchar* source, uchar* target, int count, int stride, int radius)
{
    const int width = 2 * radius + 1;
    int sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        if (i >= 0 && i < count)
            sum += source[i * stride];
    }
    for (int i = 0; i < count; ++i) {
        target[i * stride] = uchar((sum + width / 2) / width);
        const int leaving = i - radius;
        const int entering = i + radius + 1;
        if (leaving >= 0)
            sum -= source[leaving * stride];
        if (entering < count)
            sum += source[entering * stride];
    }
}

// Blurs an 8-bit coverage mask in place.
void blurMask(QImage& mask, qreal sigma)
{
    const int w = mask.width();
    const int h = mask.height();
    const qsizetype line = mask.bytesPerLine();
    std::vector<uchar> scratch(std::size_t(line) * std::size_t(h));
    for (int box : boxWidths(sigma)) {
        const int radius = (box - 1) / 2;
        if (radius < 1)
            continue;
        uchar* bits = mask.bits();
        for (int y = 0; y < h; ++y)
            boxLine(bits + y * line, scratch.data() + y * line, w, 1, radius);
        for (int x = 0; x < w; ++x)
            boxLine(scratch.data() + x, bits + x, h, int(line), radius);
    }
}

QImage tinted(const QImage& mask, const QColor& color)
{
    QImage image(mask.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, mask);
    return image;
}

// How far a glow of `radius` reaches beyond its shape.
qreal glowPad(qreal radius)
{
    const qreal sigma = std::max<qreal>(radius, 0) / 2;
    return std::ceil(3 * sigma) + 1;
}

Glow::Image build(const QPainterPath& shape, const QColor& color, qreal radius, qreal dpr)
{
    const qreal sigma = std::max<qreal>(radius, 0) / 2;
    const qreal pad = glowPad(radius);
    const QRectF bounds = shape.boundingRect().adjusted(-pad, -pad, pad, pad);
    const QSize pixels(std::max(1, int(std::ceil(bounds.width() * dpr))),
                       std::max(1, int(std::ceil(bounds.height() * dpr))));
    QImage mask(pixels, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(dpr, dpr);
        painter.translate(-bounds.topLeft());
        painter.fillPath(shape, Qt::black);
    }
    blurMask(mask, sigma * dpr);
    QImage image = tinted(mask, color);
    image.setDevicePixelRatio(dpr);
    return {image, bounds.topLeft()};
}

class KeyHash {
public:
    void add(double v) { m_hash.addData(QByteArrayView(reinterpret_cast<const char*>(&v), sizeof v)); }
    void add(const QString& text) { m_hash.addData(QByteArrayView(text.toUtf8())); }
    QByteArray result() const { return m_hash.result(); }

private:
    QCryptographicHash m_hash{QCryptographicHash::Sha1};
};

// What a glow looks like depends on the outline (not its place), the colour, the radius and the pixel ratio.
QByteArray pathKey(const QPainterPath& outline, const QColor& color, qreal radius, qreal dpr)
{
    KeyHash hash;
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element e = outline.elementAt(i);
        hash.add(e.type);
        hash.add(e.x);
        hash.add(e.y);
    }
    hash.add(outline.fillRule());
    hash.add(color.rgba64().toArgb32());
    hash.add(radius);
    hash.add(dpr);
    return hash.result();
}

QByteArray textKey(const QString& text, const QFont& font, const QColor& color, qreal radius, qreal dpr)
{
    KeyHash hash;
    hash.add(QStringLiteral("text"));
    hash.add(text);
    hash.add(font.toString());
    hash.add(font.letterSpacing());
    hash.add(color.rgba64().toArgb32());
    hash.add(radius);
    hash.add(dpr);
    return hash.result();
}

QCache<QByteArray, Glow::Image>& cache()
{
    // Costs are in kilobytes: at most 32 MB of glows.
    static QCache<QByteArray, Glow::Image> images(32 * 1024);
    return images;
}

qreal ratioOf(const QPainter& painter)
{
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

template <class Build>
Glow::Image cachedGlow(const QByteArray& key, Build build)
{
    if (const Glow::Image* cached = cache().object(key))
        return *cached;
    Glow::Image made = build();
    const qsizetype kilobytes = std::max<qsizetype>(1, made.image.sizeInBytes() / 1024);
    cache().insert(key, new Glow::Image(made), kilobytes);
    return made;
}

} // namespace

Glow::Image Glow::pathGlow(const QPainterPath& shape, const QColor& color, qreal radius, qreal devicePixelRatio)
{
    // Kept at the origin, so equal shapes in different places share one image.
    const QPointF place = shape.boundingRect().topLeft();
    const QPainterPath outline = shape.translated(-place);
    Image glow = cachedGlow(pathKey(outline, color, radius, devicePixelRatio),
                            [&] { return build(outline, color, radius, devicePixelRatio); });
    glow.offset += place;
    return glow;
}

void Glow::drawPath(QPainter& painter, const QPainterPath& shape, const QColor& color, qreal radius)
{
    if (shape.isEmpty() || color.alpha() == 0)
        return;
    const Image glow = pathGlow(shape, color, radius, ratioOf(painter));
    painter.drawImage(glow.offset, glow.image);
}

void Glow::drawRoundedRect(QPainter& painter, const QRectF& box, qreal cornerRadius, const QColor& color, qreal radius)
{
    if (box.isEmpty() || color.alpha() == 0)
        return;
    // A continuous corner reaches about 1.53 radii along each edge; past it and past the blur's own reach, every
    // row (or column) of the glow is the same, so the small box's middle line stands for any length.
    const qreal pad = glowPad(radius);
    const qreal reach = std::ceil(1.53 * std::max<qreal>(cornerRadius, 0));
    const QSizeF small(std::min(box.width(), 2 * (reach + pad) + 1), std::min(box.height(), 2 * (reach + pad) + 1));
    if (small == box.size()) {
        drawPath(painter, ContinuousShape::roundedRect(box, cornerRadius), color, radius);
        return;
    }
    const qreal dpr = ratioOf(painter);
    const Image glow
        = pathGlow(ContinuousShape::roundedRect(QRectF(QPointF(), small), cornerRadius), color, radius, dpr);
    const QSize source = glow.image.size();
    const QSize target(std::max(source.width(), int(std::ceil((box.width() + 2 * pad) * dpr))),
                       std::max(source.height(), int(std::ceil((box.height() + 2 * pad) * dpr))));
    // Three spans per axis in device pixels: the near edge, the middle line stretched, the far edge.
    const auto spans = [](int from) {
        const int middle = from / 2;
        return std::array<std::pair<int, int>, 3>{{{0, middle}, {middle, middle + 1}, {middle + 1, from}}};
    };
    const auto placed = [](int from, int to) {
        const int middle = from / 2;
        return std::array<std::pair<int, int>, 3>{
            {{0, middle}, {middle, middle + 1 + to - from}, {middle + 1 + to - from, to}}};
    };
    const auto sx = spans(source.width());
    const auto sy = spans(source.height());
    const auto tx = placed(source.width(), target.width());
    const auto ty = placed(source.height(), target.height());
    const QPointF origin = box.topLeft() + glow.offset;
    // Nearest pixels: a smooth stretch would blend the middle line with its neighbours at both of its ends.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRect from(QPoint(sx[column].first, sy[row].first),
                             QPoint(sx[column].second, sy[row].second) - QPoint(1, 1));
            const QRectF to(origin + QPointF(tx[column].first, ty[row].first) / dpr,
                            QSizeF(tx[column].second - tx[column].first, ty[row].second - ty[row].first) / dpr);
            if (!from.isEmpty() && !to.isEmpty())
                painter.drawImage(to, glow.image, from);
        }
    }
    painter.restore();
}

void Glow::drawText(QPainter& painter,
                    const QPointF& baselineOrigin,
                    const QString& text,
                    const QFont& font,
                    const QColor& color,
                    qreal radius)
{
    if (text.isEmpty() || color.alpha() == 0)
        return;
    const qreal dpr = ratioOf(painter);
    const Image glow = cachedGlow(textKey(text, font, color, radius, dpr), [&] {
        QPainterPath outline;
        outline.addText(QPointF(0, 0), font, text);
        return build(outline, color, radius, dpr);
    });
    painter.drawImage(baselineOrigin + glow.offset, glow.image);
}

void Glow::clearCache()
{
    cache().clear();
}

} // namespace kestrov
