#include "screens/network/ODNMDraw.h"

#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/network/ODNMMapFigures.h"
#include "screens/network/ODNMPalette.h"
#include "screens/network/ODNMRingCaptions.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>
#include <unordered_map>

namespace kestrov {

namespace {

constexpr double minimumAlpha = 0.02;

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(std::clamp(color.alphaF() * alpha, 0.0, 1.0)));
    return color;
}

double fract(double v)
{
    return v - std::floor(v);
}

// A line of text centred on `center` (vertically by its line box), or starting there when `leading`.
void drawLine(
    QPainter& painter, QPointF at, const QString& text, const QFont& font, const QColor& color, bool leading = false)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(text);
    const qreal x = leading ? at.x() : at.x() - width / 2;
    const qreal baseline = at.y() + (metrics.ascent() - metrics.descent()) / 2;
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(x, baseline), text);
}

void fillDisc(QPainter& painter, QPointF center, qreal radius, const QGradient& gradient)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(center, radius, radius);
}

// A soft disc (a radial fade from `color` at `opacity` to clear), kept as a picture: glows and particles repeat the
// same few discs every frame, and a picture is far cheaper to lay down than a gradient to fill.
const QImage& discSprite(const QColor& color,
                         qreal opacity,
                         qreal radius,
                         qreal dpr,
                         bool whiteCore = false,
                         std::optional<qreal> midOpacity = std::nullopt)
{
    struct Key {
        QRgb color;
        long opacity;
        qreal radius;
        qreal dpr;
        bool whiteCore;
        long midOpacity;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            return qHashMulti(0, k.color, k.opacity, k.radius, k.dpr, k.whiteCore, k.midOpacity);
        }
    };
    // Particles and glows ask for their disc hundreds of times a frame: a plain key keeps the lookup cheap.
    static std::unordered_map<Key, QImage, KeyHash> cache;
    // Glows breathe, so their radii take every value: steps of a quarter point for small discs and of 2 % for large
    // ones keep the cache to a few hundred pictures without a visible jump.
    const qreal quantised
        = radius <= 12 ? std::round(radius * 4) / 4 : std::exp(std::round(std::log(radius) * 50) / 50);
    const Key key{color.rgba(), std::lround(opacity * 1000),
                  quantised,    dpr,
                  whiteCore,    midOpacity ? std::lround(*midOpacity * 100000) : -1};
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    if (cache.size() > 2048)
        cache.clear();
    const int side = int(std::ceil(2 * quantised * dpr)) + 2;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(side / (2 * dpr), side / (2 * dpr));
    QRadialGradient gradient(centre, quantised);
    gradient.setColorAt(0, withAlpha(color, opacity));
    if (midOpacity)
        gradient.setColorAt(0.5, withAlpha(color, *midOpacity));
    gradient.setColorAt(1, withAlpha(color, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, quantised, quantised);
    if (whiteCore) {
        painter.setBrush(Qt::white);
        painter.drawEllipse(centre, 1.4, 1.4);
    }
    painter.end();
    return cache.insert_or_assign(key, std::move(image)).first->second;
}

void drawSprite(QPainter& painter, QPointF center, const QImage& sprite)
{
    const qreal half = sprite.width() / (2 * sprite.devicePixelRatio());
    painter.drawImage(QPointF(center.x() - half, center.y() - half), sprite);
}

// The canvas with its three nebulae at moment `t`, as an opaque picture of `pixels`. They are broad, faint glows, so
// they are drawn at a quarter of the resolution and enlarged: laying them over the whole map in screen mode at full
// size cost more than the rest of the map together.
QImage nebulae(qreal w, qreal h, QSize pixels, double t)
{
    constexpr qreal shrink = 4;
    struct Nebula {
        QPointF center;
        qreal radius;
        QColor color;
    };
    const Nebula nebulae[] = {
        {{w * (0.28 + 0.09 * std::sin(0.11 * t)), h * (0.2 + 0.07 * std::cos(0.09 * t))}, 0.75 * h, ODColor::tealDeep},
        {{w * (0.72 + 0.08 * std::cos(0.07 * t + 2)), h * (0.75 + 0.06 * std::sin(0.13 * t))},
         0.85 * h,
         ODColor::violetSoft},
        {{w * (0.55 + 0.11 * std::sin(0.05 * t + 4)), h * (0.35 + 0.09 * std::sin(0.08 * t + 1))},
         0.6 * h,
         ODColor::pinkDeep},
    };
    QImage small(QSizeF(w / shrink, h / shrink).toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    small.fill(ODColor::canvas);
    QPainter painter(&small);
    painter.setCompositionMode(QPainter::CompositionMode_Screen);
    for (const Nebula& nebula : nebulae) {
        if (nebula.radius / shrink > 0.25)
            drawSprite(painter, nebula.center / shrink,
                       discSprite(nebula.color, 0.085, nebula.radius / shrink, 1, false, 0.02975));
    }
    painter.end();
    return small.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void drawStars(QPainter& painter, qreal w, qreal h, double t)
{
    for (int i = 0; i < 130; ++i) {
        const double a = 12.9898 * i;
        const auto hash = [a](double k) { return fract(std::sin(a + k) * 43758.5453); };
        const double brightness = hash(234.699) * 0.35 + 0.1;
        const double twinkle = std::sin(1.4 * t + hash(312.932) * 6.28);
        painter.fillRect(QRectF(w * hash(78.233), h * hash(156.466), 1.3, 1.3),
                         withAlpha(ODNM::star, brightness * (0.6 + 0.4 * twinkle)));
    }
}

void drawRings(QPainter& painter, const ODNMMapLayout& layout)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ODNM::ringStroke, 1));
    for (const double score : {0.6, 0.3, 0.0}) {
        const double f = odnmRadiusFactor(score);
        painter.drawEllipse(layout.center, layout.radiusX * f, layout.radiusY * f);
    }
    const QFont font = ODFont::mono(9);
    for (const ODNMRingCaption& caption : odnmRingCaptions(layout.center, layout.radiusX, layout.radiusY))
        drawLine(painter, caption.at, caption.text, font, ODNM::ringLabel, true);
}

QPointF controlPoint(const ODNMNode& node, QPointF c)
{
    const QPointF p = node.point;
    const QPointF d = p - c;
    const qreal dist = std::max(std::hypot(d.x(), d.y()), qreal(1));
    const qint64 k = qint64(std::clamp(node.angle * 7, -1e15, 1e15));
    qreal bend = std::min(0.14 * dist, qreal(34));
    if (k % 2 == 0)
        bend = -bend;
    return (c + p) / 2 + bend * QPointF(-d.y() / dist, d.x() / dist);
}

bool hasEdge(const ODNMNode& node)
{
    return !node.host.connections.isEmpty() && node.alpha > minimumAlpha;
}

// The still part of every edge: a faint curve from the hub to its host.
void drawEdgeLines(QPainter& painter, const ODNMMapLayout& layout)
{
    painter.setBrush(Qt::NoBrush);
    for (const ODNMNode& node : layout.nodes) {
        if (!hasEdge(node))
            continue;
        QPainterPath path(layout.center);
        path.quadTo(controlPoint(node, layout.center), node.point);
        painter.setOpacity(std::min(node.alpha, 1.0));
        painter.setPen(QPen(withAlpha(node.color, 0.149), odnmEdgeWidth(node.score)));
        painter.drawPath(path);
    }
    painter.setOpacity(1);
}

// What of an edge the still layer shows; the layer is drawn again when any of it changes.
struct EdgeLook {
    QPointF point;
    double alpha = 0;
    QRgb color = 0;
    double score = 0;
    double angle = 0;
    bool operator==(const EdgeLook&) const = default;
};

// The canvas, nebulae, rings and the edges' still lines, kept as one opaque picture. Most frames change none of it,
// and redrawing a hundred antialiased curves every frame was most of a frame's cost. The nebulae drift about ten
// points a second across glows hundreds of points wide, so the picture follows them once a second without a step
// anyone could see.
const QImage& stillLayer(QPainter& painter, QSizeF size, const ODNMMapLayout& layout, double t)
{
    struct Layer {
        QSize pixels;
        qreal dpr = 0;
        double moment = 0;
        QPointF center;
        qreal radiusX = 0;
        qreal radiusY = 0;
        QList<EdgeLook> edges;
        QImage image;
    };
    static Layer layer;
    const qreal dpr = painter.device()->devicePixelRatioF();
    const QSize pixels = QSizeF(size.width() * dpr, size.height() * dpr).toSize().expandedTo(QSize(1, 1));
    const double moment = std::floor(t);
    QList<EdgeLook> edges;
    edges.reserve(layout.nodes.size());
    for (const ODNMNode& node : layout.nodes) {
        if (hasEdge(node))
            edges.append({node.point, node.alpha, node.color.rgba(), node.score, node.angle});
    }
    if (!layer.image.isNull() && layer.pixels == pixels && layer.dpr == dpr && layer.moment == moment
        && layer.center == layout.center && layer.radiusX == layout.radiusX && layer.radiusY == layout.radiusY
        && layer.edges == edges)
        return layer.image;

    QImage image = nebulae(size.width(), size.height(), pixels, moment);
    image.setDevicePixelRatio(dpr);
    QPainter layerPainter(&image);
    layerPainter.setRenderHint(QPainter::Antialiasing);
    drawRings(layerPainter, layout);
    drawEdgeLines(layerPainter, layout);
    layerPainter.end();
    layer = {pixels, dpr, moment, layout.center, layout.radiusX, layout.radiusY, std::move(edges), std::move(image)};
    return layer.image;
}

// The moving part of every edge: dashes running along it and particles riding it.
void drawEdges(QPainter& painter, const ODNMMapLayout& layout, double t)
{
    const QPointF c = layout.center;
    for (const ODNMNode& node : layout.nodes) {
        if (!hasEdge(node))
            continue;
        painter.save();
        painter.setOpacity(std::min(node.alpha, 1.0));
        const QPointF p = node.point;
        const QPointF q = controlPoint(node, c);
        QPainterPath path(c);
        path.quadTo(q, p);
        painter.setBrush(Qt::NoBrush);
        QPen dashes(withAlpha(node.color, 0.349), 0.8, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        dashes.setMiterLimit(10);
        // Qt measures dashes in pen widths.
        dashes.setDashPattern({3 / 0.8, 9 / 0.8});
        dashes.setDashOffset((node.isInbound ? 26 * t : -26 * t) / 0.8);
        painter.setPen(dashes);
        painter.drawPath(path);

        const int n = odnmParticleCount(node.score, node.host.connections.size());
        const QImage& particle = discSprite(node.color, 1, 7, painter.device()->devicePixelRatioF(), true);
        for (int j = 0; j < n; ++j) {
            const double phase = fract(node.angle + t * (0.28 + 0.2 * node.score) + double(j) / n);
            const double u = node.isInbound ? 1 - phase : phase;
            drawSprite(painter, (1 - u) * (1 - u) * c + 2 * u * (1 - u) * q + u * u * p, particle);
        }
        painter.restore();
    }
}

// The age of the last meteor of one of the host's sign-in sources.
std::optional<double> latestMeteorAge(const ODNMNode& node, const QList<ODNMMeteor>& meteors, double t)
{
    for (auto it = meteors.crbegin(); it != meteors.crend(); ++it) {
        for (const SSHAuthEvent& event : node.host.sshEvents) {
            if (event.id == it->sshID)
                return t - odnmFrameTime(it->startedAt);
        }
    }
    return std::nullopt;
}

void drawNodes(QPainter& painter,
               const ODNMMapLayout& layout,
               const std::optional<QString>& hoverID,
               const std::optional<QString>& selectedID,
               const QList<ODNMMeteor>& meteors,
               double t)
{
    const QFont primaryFont = ODFont::mono(13, QFont::Medium);
    const QFont secondaryFont = ODFont::mono(11);
    for (const ODNMNode& node : layout.nodes) {
        if (!(node.alpha > minimumAlpha))
            continue;
        painter.save();
        painter.setOpacity(std::min(node.alpha, 1.0));
        const bool selected = selectedID == node.id;
        const bool highlighted = selected || hoverID == node.id;
        const std::optional<double> meteorAge
            = node.isAttacker ? latestMeteorAge(node, meteors, t) : std::optional<double>();
        const qreal r = odnmDrawnRadius(node, t, meteorAge, highlighted);
        const QPointF p = node.point;

        const qreal glowRadius = (node.isAttacker ? 3.6 : 4.2) * r;
        const qreal glowOpacity = node.isAttacker ? 0.349 : (odnmWobbles(node.score) ? 0.4 : 0.3);
        if (glowRadius > 0)
            drawSprite(painter, p,
                       discSprite(node.color, glowOpacity, glowRadius, painter.device()->devicePixelRatioF()));

        if (node.isAttacker) {
            painter.save();
            painter.translate(p);
            painter.rotate(45);
            painter.setBrush(node.color);
            painter.setPen(QPen(withAlpha(Qt::white, 0.5), 1));
            painter.drawRect(QRectF(-r / 2, -r / 2, r, r));
            painter.restore();
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(node.color);
            painter.drawEllipse(p, r, r);
            painter.setBrush(withAlpha(Qt::white, 0.85));
            painter.drawEllipse(QPointF(p.x() - 0.25 * r, p.y() - 0.25 * r), 0.32 * r, 0.32 * r);
        }

        if (highlighted) {
            qreal ring = r + (node.isAttacker ? 7 : 6);
            if (selected)
                ring += 2 * std::sin(3 * t);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(withAlpha(node.color, selected ? 0.8 : 0.5), 1.4));
            painter.drawEllipse(p, ring, ring);
        }

        if (node.label) {
            const ODNMNodeLabel& label = *node.label;
            drawLine(painter, {p.x() + label.dx, p.y() + label.dy1}, label.primary, primaryFont,
                     rgbF(200 / 255.0, 212 / 255.0, 236 / 255.0, 0.9));
            const QColor secondary
                = node.isAttacker ? withAlpha(node.color, 0.7) : rgbF(120 / 255.0, 140 / 255.0, 190 / 255.0, 0.7);
            drawLine(painter, {p.x() + label.dx, p.y() + label.dy2}, label.secondary, secondaryFont, secondary);
        }
        painter.restore();
    }
}

void drawMeteors(QPainter& painter, const ODNMMapLayout& layout, const QList<ODNMMeteor>& meteors, double t)
{
    if (meteors.isEmpty())
        return;
    QHash<QString, QPointF> starts;
    for (const ODNMNode& node : layout.nodes) {
        if (!node.isAttacker)
            continue;
        for (const SSHAuthEvent& event : node.host.sshEvents)
            starts.insert(event.id, node.point);
    }
    for (const ODNMMeteor& meteor : meteors) {
        const auto start = starts.constFind(meteor.sshID);
        const ODNMMeteorFrame frame = odnmMeteorFrame(
            t - odnmFrameTime(meteor.startedAt),
            start == starts.cend() ? std::optional<QPointF>() : std::optional<QPointF>(*start), layout.center);
        if (frame.kind == ODNMMeteorFrame::Kind::streak) {
            QLinearGradient shade(frame.tail, frame.head);
            shade.setColorAt(0, withAlpha(meteor.color, 0));
            shade.setColorAt(1, meteor.color);
            QPen pen(QBrush(shade), 2.2, Qt::SolidLine, Qt::RoundCap);
            pen.setMiterLimit(10);
            painter.setPen(pen);
            painter.drawLine(frame.tail, frame.head);
        } else if (frame.kind == ODNMMeteorFrame::Kind::ring) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(withAlpha(meteor.color, frame.ringOpacity), 1.6));
            painter.drawEllipse(layout.center, frame.ringRadius, frame.ringRadius);
        }
    }
}

void drawHub(QPainter& painter, QPointF c, const QString& serverLabel, const QString& sub, double t)
{
    QRadialGradient glow(c, 90);
    glow.setColorAt(0, withAlpha(ODColor::teal, 0.4));
    glow.setColorAt(0.4, withAlpha(ODColor::violetSoft, 0.16));
    glow.setColorAt(1, withAlpha(ODColor::teal, 0));
    fillDisc(painter, c, 90, glow);

    painter.setBrush(Qt::NoBrush);
    const qreal breathing = 26 + 2 * std::sin(2 * t);
    painter.setPen(QPen(withAlpha(ODColor::teal, 0.35), 1));
    painter.drawEllipse(c, breathing, breathing);

    // Qt's arcs run counter-clockwise in sixteenths of a degree; the design's sweep clockwise on screen.
    const QRectF arcBox(c.x() - 33, c.y() - 33, 66, 66);
    const double a0 = 0.7 * t;
    const auto arc = [&](double from, double sweep, const QColor& color) {
        painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::FlatCap));
        const double degrees = 180 / std::numbers::pi;
        painter.drawArc(arcBox, int(std::lround(std::fmod(-from * degrees, 360.0) * 16)),
                        int(std::lround(-sweep * degrees * 16)));
    };
    arc(a0, 1.9, withAlpha(ODColor::purple, 0.55));
    arc(a0 + std::numbers::pi, 1.46, withAlpha(ODColor::teal, 0.5));

    QRadialGradient core(QPointF(c.x() - 4, c.y() - 5), 17);
    core.setColorAt(0, ODNM::hubCoreHi);
    core.setColorAt(0.4, ODColor::tealSoft);
    core.setColorAt(1, ODNM::hubCoreLo);
    fillDisc(painter, c, 16, core);

    drawLine(painter, {c.x(), c.y() + 40}, serverLabel.toUpper(), ODFont::title(12, QFont::DemiBold),
             withAlpha(ODColor::textBright, 0.92));
    if (!sub.isEmpty())
        drawLine(painter, {c.x(), c.y() + 53}, sub, ODFont::mono(9.5),
                 rgbF(140 / 255.0, 155 / 255.0, 190 / 255.0, 0.7));
}

} // namespace

void odnmDraw(QPainter& painter,
              QSizeF size,
              const ODNMMapLayout& layout,
              const std::optional<QString>& hoverID,
              const std::optional<QString>& selectedID,
              const QList<ODNMMeteor>& meteors,
              const QString& serverLabel,
              const QString& sub,
              double t)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(QPointF(0, 0), stillLayer(painter, size, layout, t));
    drawStars(painter, size.width(), size.height(), t);
    drawEdges(painter, layout, t);
    drawNodes(painter, layout, hoverID, selectedID, meteors, t);
    drawMeteors(painter, layout, meteors, t);
    drawHub(painter, layout.center, serverLabel, sub, t);
    painter.restore();
}

} // namespace kestrov
