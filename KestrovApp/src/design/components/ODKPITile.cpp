#include "design/components/ODKPITile.h"

#include "design/components/ODBar.h"
#include "design/components/ODKPITileGeometry.h"
#include "design/motion/MotionClock.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/Glow.h"
#include "design/surfaces/ODGlass.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal padX = 16;
constexpr qreal padY = 14;
constexpr qreal stackSpacing = 8;
constexpr qreal unitSpacing = 6;
constexpr qreal barPadding = 1;
constexpr qreal barHeight = 3;
constexpr qreal barGlowRadius = 4;
constexpr qreal minimumValueScale = 0.6;

QFont captionFont()
{
    return TextLine::tracked(ODFont::title(8.5, QFont::DemiBold), 2.04);
}

QFont valueFont()
{
    return ODFont::mono(23, QFont::DemiBold);
}

QFont unitFont()
{
    return ODFont::title(10.5, QFont::Medium);
}

qreal unitWidth(const ODKPITile& tile)
{
    return tile.unit ? QFontMetricsF(unitFont()).horizontalAdvance(*tile.unit) + unitSpacing : 0;
}

// The value line holds the value and the unit on one baseline.
struct ValueLine {
    qreal ascent = 0;
    qreal height = 0;
};

ValueLine valueLine()
{
    const QFontMetricsF value(valueFont());
    const QFontMetricsF unit(unitFont());
    const qreal ascent = std::max(value.ascent(), unit.ascent());
    return {ascent, ascent + std::max(value.descent(), unit.descent())};
}

// The bar of a tile drawn in `box`.
QRectF barRect(const QRectF& box)
{
    const QRectF content = box.adjusted(padX, padY, -padX, -padY);
    const qreal lineTop = content.top() + QFontMetricsF(captionFont()).height() + stackSpacing;
    return {content.left(), lineTop + valueLine().height + stackSpacing + barPadding, content.width(), barHeight};
}

} // namespace

ODKPITileView::ODKPITileView(QWidget* parent)
    : ODKPITileView(Value(), parent)
{
}

ODKPITileView::ODKPITileView(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
    , m_fill(m_value.fraction)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    valueChanged();
}

TextLine::Fitted ODKPITileView::fittedValue(const ODKPITile& tile, qreal width)
{
    const qreal room = std::max<qreal>(0, width - 2 * padX - unitWidth(tile));
    return TextLine::fit(tile.value, valueFont(), room, minimumValueScale);
}

int ODKPITileView::heightOf(const ODKPITile& tile)
{
    return heightOf(tile.hasBar());
}

int ODKPITileView::heightOf(bool withBar)
{
    qreal height = padY + QFontMetricsF(captionFont()).height() + stackSpacing + valueLine().height + padY;
    if (withBar)
        height += stackSpacing + barPadding + barHeight;
    return int(std::ceil(height));
}

QSize ODKPITileView::sizeHint() const
{
    const qreal value = QFontMetricsF(valueFont()).horizontalAdvance(m_value.value) + unitWidth(m_value);
    const qreal caption = QFontMetricsF(captionFont()).horizontalAdvance(m_value.label.toUpper());
    return QSize(int(std::ceil(std::max(value, caption) + 2 * padX)), heightOf(m_value));
}

QSize ODKPITileView::minimumSizeHint() const
{
    return QSize(int(2 * padX), heightOf(m_value));
}

void ODKPITileView::valueChanged()
{
    setFixedHeight(heightOf(m_value));
    if (m_value.fraction == m_fill.target())
        return;
    const qint64 now = MotionClock::now();
    m_fill.setTarget(m_value.fraction, m_motion, now);
    if (m_fill.isMoving(now))
        follow([this](qint64 at) { return m_fill.isMoving(at); });
}

void ODKPITileView::paintComponent(QPainter& painter, const QRectF& box) const
{
    ODKPITile shown = m_value;
    shown.fraction = m_fill.value(MotionClock::now());
    paint(painter, box, shown, m_value.hasBar());
}

QRectF ODKPITileGeometry::barArea(const QRectF& box)
{
    return barRect(box).adjusted(-barGlowRadius - 1, -barGlowRadius - 1, barGlowRadius + 1, barGlowRadius + 1);
}

void ODKPITileView::paint(QPainter& painter, const QRectF& box, const ODKPITile& tile, bool withBar)
{
    paintStill(painter, box, tile, withBar);
    if (withBar)
        paintBar(painter, box, tile);
}

void ODKPITileView::paintStill(QPainter& painter, const QRectF& box, const ODKPITile& tile, bool withBar)
{
    ODGlass{16, false}.paint(painter, ODGlass::insideEdge(box));
    const QRectF content = box.adjusted(padX, padY, -padX, -padY);
    const QFont caption = captionFont();
    const qreal captionHeight = QFontMetricsF(caption).height();
    TextLine::draw(painter, QRectF(content.topLeft(), QSizeF(content.width(), captionHeight)), tile.label.toUpper(),
                   caption, ODColor::textTertiary, Qt::AlignLeft | Qt::AlignTop);

    const ValueLine line = valueLine();
    const qreal lineTop = content.top() + captionHeight + stackSpacing;
    const QPointF baseline(content.left(), lineTop + line.ascent);
    const TextLine::Fitted value = fittedValue(tile, box.width());
    Glow::drawText(painter, baseline, value.text, value.font, ODColor::withOpacity(tile.color, 0.45), 9);
    TextLine::drawAtBaseline(painter, baseline, value.text, value.font, tile.color);
    if (tile.unit) {
        const QPointF unitOrigin(baseline.x() + QFontMetricsF(value.font).horizontalAdvance(value.text) + unitSpacing,
                                 baseline.y());
        TextLine::drawAtBaseline(painter, unitOrigin, *tile.unit, unitFont(), ODColor::textDim);
    }
    if (withBar) {
        Glow::drawPath(painter, ContinuousShape::capsule(barRect(box)), ODColor::withOpacity(tile.color, 0.35),
                       barGlowRadius);
    }
}

void ODKPITileView::paintBar(QPainter& painter, const QRectF& box, const ODKPITile& tile)
{
    ODBar::paint(painter, barRect(box), ODBar::shownFraction(tile.fraction / 100), tile.color, ODColor::track);
}

} // namespace kestrov
