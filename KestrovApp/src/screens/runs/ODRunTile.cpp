#include "screens/runs/ODRunTile.h"

#include "design/components/ODWaveChart.h"
#include "design/controls/ControlPaint.h"
#include "design/format/PlainToolTip.h"
#include "design/icons/SymbolIcons.h"
#include "design/motion/MotionClock.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/surfaces/ODGlass.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

constexpr qreal rowGap = 10;
constexpr qreal headGap = 8;
constexpr qreal badgePadX = 8;
constexpr qreal badgePadY = 2;
constexpr qreal cellGap = 12;
constexpr qreal cellLineGap = 2;

QFont nameFont()
{
    return ODFont::mono(12);
}

QFont badgeFont()
{
    return TextLine::tracked(ODFont::title(9, QFont::DemiBold), 0.9);
}

QFont metaFont()
{
    return ODFont::title(10.5, QFont::Medium);
}

QFont waitingFont()
{
    return ODFont::title(10, QFont::Medium);
}

QFont cellLabelFont()
{
    return TextLine::tracked(ODFont::title(7.5, QFont::DemiBold), 1.35);
}

QFont cellValueFont()
{
    return ODFont::mono(11.5);
}

qreal lineHeight(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).height());
}

qreal headHeight()
{
    return std::max(lineHeight(nameFont()), lineHeight(badgeFont()) + 2 * badgePadY);
}

qreal cellsHeight()
{
    return lineHeight(cellLabelFont()) + cellLineGap + lineHeight(cellValueFont());
}

// The top of each block under the head, from the content's top.
qreal metaTop()
{
    return headHeight() + rowGap;
}

qreal sparklineTop()
{
    return metaTop() + lineHeight(metaFont()) + rowGap;
}

qreal cellsTop()
{
    return sparklineTop() + ODRunTile::sparklineHeight + rowGap;
}

qreal barTop()
{
    return cellsTop() + cellsHeight() + rowGap;
}

} // namespace

ODRunTile::ODRunTile(QWidget* parent)
    : ODControl(parent)
{
    setObjectName(QStringLiteral("run-tile"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(tileHeight());
    setCursor(Qt::PointingHandCursor);
}

int ODRunTile::tileHeight()
{
    return int(std::ceil(2 * padding + barTop() + barHeight));
}

QSize ODRunTile::sizeHint() const
{
    return {int(RunsFigures::minimumColumnWidth), tileHeight()};
}

QSize ODRunTile::minimumSizeHint() const
{
    return {int(4 * padding), tileHeight()};
}

void ODRunTile::setFigures(const ODRunTileFigures& figures)
{
    if (figures == m_figures)
        return;
    m_figures = figures;
    setToolTip(PlainToolTip::from(figures.toolTip));
    setAccessibleName(figures.toolTip);
    update();
}

QRectF ODRunTile::barRect() const
{
    return {padding, padding + barTop(), std::max<qreal>(0, width() - 2 * padding), barHeight};
}

bool ODRunTile::event(QEvent* event)
{
    const bool handled = ODControl::event(event);
    // The down state, not the pressed and released signals: a press dragged off the tile ends without a release.
    if (m_press.follow(isDown(), MotionClock::now()))
        followPress();
    return handled;
}

void ODRunTile::followPress()
{
    MotionClock::transitions().subscribe(this, [this] {
        update();
        if (!m_press.isMoving(MotionClock::now()))
            MotionClock::transitions().unsubscribe(this);
    });
    update();
}

bool ODRunTile::hitButton(const QPoint& pos) const
{
    return ContinuousShape::roundedRect(QRectF(rect()), radius).contains(pos);
}

void ODRunTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_press.apply(painter, QRectF(rect()), MotionClock::now());
    ODGlass{radius, false}.paint(painter, ODGlass::insideEdge(QRectF(rect())));
    paintBody(painter, QRectF(rect()).adjusted(padding, padding, -padding, -padding));
    const qreal arrow = SymbolIcons::sideForPointSize(9);
    const QRectF corner(rect().right() + 1 - 10 - arrow, rect().bottom() + 1 - 10 - arrow, arrow, arrow);
    SymbolIcons::paint(painter, u"arrow.up.forward", corner, ODColor::textDim, QFont::DemiBold);
    if (showsFocusRing())
        ControlPaint::paintFocusRing(painter,
                                     ContinuousShape::roundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius));
}

void ODRunTile::paintBody(QPainter& painter, const QRectF& box) const
{
    const ODRunTileFigures& f = m_figures;
    const QColor status = f.status.color;

    // The head: the name cut in the middle, the badge at the right edge.
    const qreal head = headHeight();
    const QFontMetricsF badgeMetrics(badgeFont());
    const qreal badgeWidth = std::ceil(badgeMetrics.horizontalAdvance(f.status.badge) + 2 * badgePadX);
    const qreal badgeHeight = lineHeight(badgeFont()) + 2 * badgePadY;
    const QRectF badge(box.right() - badgeWidth, box.top() + (head - badgeHeight) / 2, badgeWidth, badgeHeight);
    painter.fillPath(ContinuousShape::capsule(badge), ODColor::withOpacity(status, 0.12));
    TextLine::draw(painter, badge, f.status.badge, badgeFont(), status, Qt::AlignCenter);
    const QRectF name(box.left(), box.top(), std::max<qreal>(0, badge.left() - 4 - headGap - box.left()), head);
    TextLine::draw(painter, name, f.name, nameFont(), ODColor::textBright, Qt::AlignLeft | Qt::AlignVCenter, 1,
                   Qt::ElideMiddle);

    const QRectF meta(box.left(), box.top() + metaTop(), box.width(), lineHeight(metaFont()));
    TextLine::draw(painter, meta, f.meta, metaFont(), ODColor::textTertiary);

    const QRectF spark(box.left(), box.top() + sparklineTop(), box.width(), sparklineHeight);
    if (f.sparkline.charts()) {
        const ODWaveChartValue chart{f.sparkline.series, f.sparkline.tint, f.sparkline.fillOpacity, 1.4, false,
                                     f.sparkline.range};
        ODWaveChart::paintNormalized(painter, spark, ODWaveChart::normalizedSeries(chart.series, chart.range), chart);
    } else {
        TextLine::draw(painter, spark, f.sparkline.text, waitingFont(), ODColor::textDim, Qt::AlignCenter);
    }

    // The figures share the row's width equally.
    const qsizetype count = f.stats.size();
    if (count > 0) {
        const qreal cellWidth = std::max<qreal>(0, (box.width() - cellGap * qreal(count - 1)) / qreal(count));
        const qreal top = box.top() + cellsTop();
        for (qsizetype i = 0; i < count; ++i) {
            const qreal x = box.left() + qreal(i) * (cellWidth + cellGap);
            const QRectF label(x, top, cellWidth, lineHeight(cellLabelFont()));
            TextLine::draw(painter, label, f.stats[i].id, cellLabelFont(), ODColor::textDim);
            const QRectF value(x, label.bottom() + cellLineGap, cellWidth, lineHeight(cellValueFont()));
            TextLine::draw(painter, value, f.stats[i].value, cellValueFont(), f.stats[i].color,
                           Qt::AlignLeft | Qt::AlignVCenter, 0.7);
        }
    }

    const QRectF track(box.left(), box.top() + barTop(), box.width(), barHeight);
    painter.fillPath(ContinuousShape::capsule(track), ODColor::withOpacity(ODColor::hairline, 0.5));
    const QRectF fill(track.topLeft(), QSizeF(RunsFigures::barFillWidth(f.utilization, track.width()), barHeight));
    painter.fillPath(ContinuousShape::capsule(fill), ODColor::withOpacity(status, 0.85));
}

} // namespace kestrov
