#include "screens/dashboard/ODDashGPUBars.h"

#include "design/motion/MotionClock.h"
#include "design/paint/Glow.h"
#include "design/paint/TextLine.h"
#include "design/surfaces/ODDivider.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "design/tokens/ODTheme.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

constexpr qreal cellGap = 12;
constexpr qreal maxBarWidth = 44;
constexpr qreal partGap = 6;
constexpr qreal serverGap = 12;
constexpr qreal dividerAbove = 12;
constexpr qreal dividerBelow = 10;
constexpr qreal glideGlowStep = 4;
constexpr qreal glowRadius = 7;

QFont figureFont()
{
    return ODFont::mono(10);
}

QFont labelFont()
{
    return ODFont::mono(8.5);
}

QFont serverFont()
{
    return ODFont::mono(10);
}

// The bar row: at least 118 high, and room for the tallest bar with its figure and label.
qreal barRowHeight()
{
    const qreal tallest = QFontMetricsF(figureFont()).height() + partGap + GPUConstellationFigures::barHeight(100)
        + partGap + QFontMetricsF(labelFont()).height();
    return std::max<qreal>(118, std::ceil(tallest));
}

qreal totalHeight()
{
    return barRowHeight() + dividerAbove + dividerBelow + std::ceil(QFontMetricsF(serverFont()).height());
}

// Round at the top (7) and barely at the bottom (3).
QPainterPath barShape(const QRectF& rect)
{
    const qreal top = std::min({7.0, rect.width() / 2, rect.height() / 2});
    const qreal bottom = std::min({3.0, rect.width() / 2, rect.height() / 2});
    QPainterPath path;
    path.moveTo(rect.left(), rect.top() + top);
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * top, 2 * top), 180, -90);
    path.arcTo(QRectF(rect.right() - 2 * top, rect.top(), 2 * top, 2 * top), 90, -90);
    path.arcTo(QRectF(rect.right() - 2 * bottom, rect.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 0, -90);
    path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 270, -90);
    path.closeSubpath();
    return path;
}

} // namespace

ODDashGPUBars::ODDashGPUBars(QWidget* parent)
    : ODValueView(Value(), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ODDashGPUBars::sizeHint() const
{
    return {int(m_value.bars.size() * (maxBarWidth + cellGap)), int(totalHeight())};
}

QSize ODDashGPUBars::minimumSizeHint() const
{
    return {0, int(totalHeight())};
}

qreal ODDashGPUBars::cellWidth(qreal width) const
{
    const auto count = qreal(std::max<qsizetype>(m_value.bars.size(), 1));
    return std::max<qreal>(0, (width - cellGap * (count - 1)) / count);
}

void ODDashGPUBars::valueChanged()
{
    const qint64 now = MotionClock::now();
    const bool animate = isVisible();
    QHash<QString, AnimatedValue> kept;
    const QList<QString> keys = KeyedTransition::distinct([this] {
        QList<QString> raw;
        for (const GPUConstellationFigures::Bar& bar : m_value.bars)
            raw.append(bar.key);
        return raw;
    }());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const double u = m_value.bars[i].utilization;
        AnimatedValue value = m_utilization.value(keys[i], AnimatedValue(u));
        value.setTarget(u, animate ? Motion::easeInOut(0.6) : Motion::none(), now);
        kept.insert(keys[i], value);
        m_bars.insert(keys[i], m_value.bars[i]);
    }
    // Leaving bars keep the figure they were last shown with while they fade.
    for (auto it = m_utilization.cbegin(); it != m_utilization.cend(); ++it) {
        if (!kept.contains(it.key()))
            kept.insert(it.key(), AnimatedValue(it->value(now)));
    }
    m_utilization = kept;
    place(animate ? Motion::easeOut(0.25) : Motion::none());
}

void ODDashGPUBars::resizeEvent(QResizeEvent* event)
{
    ODValueView::resizeEvent(event);
    if (width() != m_placedWidth)
        place(Motion::none());
}

void ODDashGPUBars::place(const Motion& motion)
{
    const qint64 now = MotionClock::now();
    const qreal cell = cellWidth(width());
    QList<QString> keys;
    QList<double> lefts;
    for (qsizetype i = 0; i < m_value.bars.size(); ++i) {
        keys.append(m_value.bars[i].key);
        lefts.append(qreal(i) * (cell + cellGap));
    }
    m_transition.update(keys, lefts, motion, now);
    m_placedWidth = width();
    // Forgets what no longer shows.
    QSet<QString> drawn;
    for (const KeyedTransition::Item& item : m_transition.items(now))
        drawn.insert(item.key);
    m_bars.removeIf(
        [&](QHash<QString, GPUConstellationFigures::Bar>::iterator it) { return !drawn.contains(it.key()); });
    m_utilization.removeIf([&](QHash<QString, AnimatedValue>::iterator it) { return !drawn.contains(it.key()); });
    // A refresh draws every bar afresh: the next glide frame compares with that.
    m_rowHeight = barRowHeight();
    m_figureHeight = QFontMetricsF(figureFont()).height();
    m_labelHeight = QFontMetricsF(labelFont()).height();
    m_figureWidths.clear();
    const QFontMetricsF figures(figureFont());
    for (auto it = m_bars.cbegin(); it != m_bars.cend(); ++it)
        m_figureWidths.insert(it.key(), figures.horizontalAdvance(it->figure));
    m_looksShown = looks(now);
    follow(
        [this](qint64 at) {
            return m_transition.isMoving(at)
                || std::ranges::any_of(m_utilization, [at](const AnimatedValue& v) { return v.isMoving(at); });
        },
        [this](qint64 at) { return glideDamage(at); });
}

QHash<QString, ODDashGPUBars::Look> ODDashGPUBars::looks(qint64 now) const
{
    const qreal dpr = devicePixelRatioF();
    const qreal cell = cellWidth(width());
    // The glow reaches past the bar's cell, and below the bar into its label's line.
    constexpr qreal reach = glowRadius + 1;
    QHash<QString, Look> all;
    for (const Shown& bar : shown(now)) {
        if (!m_bars.contains(bar.key))
            continue;
        const QRect column = QRectF(bar.left - reach, 0, cell + 2 * reach, m_rowHeight + reach).toAlignedRect();
        // As paintBar lays the bar out: the figure stands on the bar, which stands on the label's line; while the
        // bar glides, its glow may reach a step above it.
        const int height = int(std::lround(GPUConstellationFigures::barHeight(bar.utilization) * dpr));
        const qreal barTop = m_rowHeight - m_labelHeight - partGap - height / dpr;
        const qreal top = std::min(barTop - partGap - m_figureHeight, barTop - glideGlowStep - reach) - 1;
        const qreal wide = std::max(std::min(maxBarWidth, cell) + 2 * reach, m_figureWidths.value(bar.key, cell) + 2);
        const qreal centre = bar.left + cell / 2;
        const QRect barReach
            = (QRectF(centre - wide / 2, top, wide, m_rowHeight + reach - top).toAlignedRect() & column);
        all.insert(bar.key,
                   {column, barReach, int(std::lround(std::clamp(bar.presence, 0.0, 1.0) * 255)), height,
                    GPUConstellationFigures::levelColor(bar.utilization).rgba()});
    }
    return all;
}

QRegion ODDashGPUBars::glideDamage(qint64 now)
{
    const QHash<QString, Look> current = looks(now);
    QRegion damaged;
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        const auto was = m_looksShown.constFind(it.key());
        if (was == m_looksShown.cend())
            damaged += it->column;
        else if (was->column != it->column || was->presence != it->presence)
            damaged += QRegion(was->column) + it->column;
        else if (*was != *it)
            damaged += QRegion(was->reach) + it->reach;
    }
    for (auto it = m_looksShown.cbegin(); it != m_looksShown.cend(); ++it) {
        if (!current.contains(it.key()))
            damaged += it->column;
    }
    m_looksShown = current;
    return damaged & rect();
}

QList<ODDashGPUBars::Shown> ODDashGPUBars::shown(qint64 now) const
{
    QList<Shown> all;
    for (const KeyedTransition::Item& item : m_transition.items(now))
        all.append({item.key, item.presence, item.place, m_utilization.value(item.key).value(now)});
    return all;
}

void ODDashGPUBars::paintComponent(QPainter& painter, const QRectF& box) const
{
    const qreal rowHeight = barRowHeight();
    const qreal cell = cellWidth(box.width());
    // A glide frame redraws only what it damaged, under a clip of its own: the bars it leaves out are not drawn.
    const QRectF clip = painter.hasClipping() ? painter.clipBoundingRect() : box;
    constexpr qreal reach = glowRadius + 1;
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    for (const Shown& bar : shown(MotionClock::now())) {
        const auto it = m_bars.constFind(bar.key);
        if (it == m_bars.cend())
            continue;
        if (!clip.intersects(QRectF(box.left() + bar.left - reach, box.top(), cell + 2 * reach, rowHeight + reach)))
            continue;
        painter.setOpacity(std::clamp(bar.presence, 0.0, 1.0));
        const qreal drop = (1 - bar.presence) * rowHeight;
        paintBar(painter, QRectF(box.left() + bar.left, box.top() - drop, cell, rowHeight), *it, bar.utilization);
    }
    painter.restore();
    const qreal dividerY = box.top() + rowHeight + dividerAbove;
    painter.fillRect(QRectF(box.left(), dividerY, box.width(), 1), ODDivider::color());
    const QRectF servers(box.left(), dividerY + dividerBelow, box.width(), box.bottom() - dividerY);
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawImage(servers.topLeft(), serversPicture(servers.size(), dpr));
}

const QImage& ODDashGPUBars::serversPicture(QSizeF size, qreal devicePixelRatio) const
{
    const QSize pixels = (size * devicePixelRatio).toSize();
    const QString theme = AccentTheme::current().id;
    if (pixels.isEmpty()
        || (m_servers.size() == pixels && m_servers.devicePixelRatio() == devicePixelRatio
            && m_serversShown == m_value.servers && m_serversTheme == theme))
        return m_servers;
    m_servers = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_servers.setDevicePixelRatio(devicePixelRatio);
    m_servers.fill(Qt::transparent);
    QPainter painter(&m_servers);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    paintServers(painter, QRectF(QPointF(), size));
    m_serversShown = m_value.servers;
    m_serversTheme = theme;
    return m_servers;
}

void ODDashGPUBars::paintBar(QPainter& painter,
                             const QRectF& cell,
                             const GPUConstellationFigures::Bar& bar,
                             double u) const
{
    const QColor color = GPUConstellationFigures::levelColor(u);
    const qreal labelHeight = QFontMetricsF(labelFont()).height();
    const qreal figureHeight = QFontMetricsF(figureFont()).height();
    const QRectF label(cell.left(), cell.bottom() - labelHeight, cell.width(), labelHeight);
    const qreal height = GPUConstellationFigures::barHeight(u);
    const qreal width = std::min(maxBarWidth, cell.width());
    const QRectF shape(cell.center().x() - width / 2, label.top() - partGap - height, width, height);
    const QPainterPath path = barShape(shape);
    // A glow is a blurred picture kept by its shape; one made afresh for every frame of a glide would cost more
    // than the rest of the card, so while the bar moves its glow follows in steps of a few pixels.
    const bool gliding = m_utilization.value(bar.key).isMoving(MotionClock::now());
    const qreal glowHeight = gliding ? std::ceil(height / glideGlowStep) * glideGlowStep : height;
    // Nor is it placed between pixels while it moves: a picture drawn at a fraction of a pixel is interpolated
    // line by line on Qt's pool of threads, waking all of them on every frame; at rest it stands exactly.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !gliding);
    Glow::drawPath(painter, gliding ? barShape(shape.adjusted(0, height - glowHeight, 0, 0)) : path,
                   ODColor::withOpacity(color, 0.2), glowRadius);
    painter.restore();
    QLinearGradient fill(shape.topLeft(), shape.bottomLeft());
    fill.setColorAt(0, color);
    fill.setColorAt(1, ODColor::withOpacity(color, 0.27));
    painter.fillPath(path, fill);
    const QRectF figure(cell.left(), shape.top() - partGap - figureHeight, cell.width(), figureHeight);
    TextLine::draw(painter, figure, bar.figure, figureFont(), color, Qt::AlignHCenter | Qt::AlignVCenter);
    TextLine::draw(painter, label, bar.label, labelFont(), ODColor::textDim, Qt::AlignHCenter | Qt::AlignVCenter);
}

// Each line at its own width, the first at the left edge and the last at the right; where they do not fit with
// 12 pixels between them, each gets an equal share and is cut.
void ODDashGPUBars::paintServers(QPainter& painter, const QRectF& row) const
{
    const QStringList& lines = m_value.servers;
    if (lines.isEmpty())
        return;
    const QFontMetricsF metrics(serverFont());
    QList<qreal> widths;
    qreal total = 0;
    for (const QString& line : lines) {
        widths.append(std::ceil(metrics.horizontalAdvance(line)));
        total += widths.back();
    }
    const auto count = qreal(lines.size());
    const qreal room = row.width() - serverGap * (count - 1);
    const bool fits = total <= room;
    const qreal gap = fits && lines.size() > 1 ? (row.width() - total) / (count - 1) : serverGap;
    qreal x = row.left();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qreal width = fits ? widths[i] : std::max<qreal>(0, room / count);
        TextLine::draw(painter, QRectF(x, row.top(), width, metrics.height()), lines[i], serverFont(),
                       ODColor::textTertiary, Qt::AlignLeft | Qt::AlignTop);
        x += width + gap;
    }
}

} // namespace kestrov
