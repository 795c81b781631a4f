#include "screens/hardware/ODGPUCard.h"

#include "design/components/ODBar.h"
#include "design/components/ODRadialGauge.h"
#include "design/controls/ControlPaint.h"
#include "design/icons/SymbolIcons.h"
#include "design/motion/MotionClock.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/surfaces/ODGlass.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/dashboard/KPIBreakdowns.h"
#include "screens/hardware/HardwareFigures.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal radius = 16;
constexpr qreal sidePadding = 16;
constexpr qreal endPadding = 14;
constexpr qreal gaugeDiameter = 62;
constexpr qreal gaugeLine = 11;
constexpr qreal headerGap = 12;
constexpr qreal memoryGap = 3;
constexpr qreal barHeight = 4;
constexpr qreal barGap = 10;
constexpr qreal statRowGap = 4;
constexpr qreal statColumnGap = 10;
constexpr qreal statCellGap = 3;

QFont titleFont()
{
    return ODFont::mono(12);
}

QFont pstateFont()
{
    return ODFont::title(10, QFont::Medium);
}

QFont memoryFont()
{
    return ODFont::mono(9.5);
}

QFont statFont()
{
    return ODFont::mono(10);
}

qreal lineHeight(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).height());
}

// The memory bar: the violet gradient squeezed into the used share of a capsule track, never less than a sliver.
void paintVRAMBar(QPainter& painter, const QRectF& track, double fraction)
{
    const double shown = ODBar::shownFraction(std::isnan(fraction) ? 0 : fraction);
    const QRectF filled(track.topLeft(), QSizeF(track.width() * shown, track.height()));
    ODBar::paint(painter, track, shown, ODColor::vramGradient.brush(filled), ODColor::track);
}

} // namespace

ODGPUCard::ODGPUCard(QWidget* parent)
    : ODControl(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(cardHeight());
    setCursor(Qt::PointingHandCursor);
}

int ODGPUCard::cardHeight()
{
    const qreal height = endPadding + gaugeDiameter + headerGap + lineHeight(memoryFont()) + memoryGap + barHeight
        + barGap + 2 * lineHeight(statFont()) + statRowGap + endPadding;
    return int(std::ceil(height));
}

QSize ODGPUCard::sizeHint() const
{
    return {220, cardHeight()};
}

QSize ODGPUCard::minimumSizeHint() const
{
    return {int(2 * sidePadding + gaugeDiameter), cardHeight()};
}

void ODGPUCard::setGPU(const GPUStat& gpu)
{
    if (gpu == m_gpu && m_shown)
        return;
    const double memory = HardwareFigures::memoryFraction(gpu);
    if (!m_shown) {
        m_utilization.jumpTo(gpu.utilizationPercent);
        m_memory.jumpTo(memory);
    } else {
        glide(m_utilization, gpu.utilizationPercent);
        glide(m_memory, memory);
    }
    m_shown = true;
    m_gpu = gpu;
    setToolTip(HardwareFigures::cardToolTip(gpu));
    setAccessibleName(QStringLiteral("GPU ") + QString::number(gpu.index) + u' '
                      + HardwareFigures::utilizationLabel(gpu));
    update();
}

void ODGPUCard::glide(AnimatedValue& value, double target)
{
    if (target == value.target())
        return;
    value.setTarget(target, Motion::easeInOut(glideMs / 1000.0), MotionClock::now());
    followMotion();
}

void ODGPUCard::appear()
{
    m_appearance.jumpTo(0);
    m_appearance.setTarget(1, Motion::easeOut(appearMs / 1000.0), MotionClock::now());
    followMotion();
}

void ODGPUCard::followMotion()
{
    MotionClock::transitions().subscribe(this, [this] {
        update();
        const qint64 now = MotionClock::now();
        if (!m_utilization.isMoving(now) && !m_memory.isMoving(now) && !m_press.isMoving(now)
            && !m_appearance.isMoving(now))
            MotionClock::transitions().unsubscribe(this);
    });
    update();
}

bool ODGPUCard::event(QEvent* event)
{
    const bool handled = ODControl::event(event);
    // The down state, not the pressed and released signals: a press dragged off the card ends without a release.
    if (m_press.follow(isDown(), MotionClock::now()))
        followMotion();
    return handled;
}

bool ODGPUCard::hitButton(const QPoint& pos) const
{
    return ContinuousShape::roundedRect(QRectF(rect()), radius).contains(pos);
}

void ODGPUCard::paintEvent(QPaintEvent*)
{
    const qint64 now = MotionClock::now();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double appearance = m_appearance.value(now);
    painter.setOpacity(appearance);
    painter.translate(0, -12 * (1 - appearance));
    m_press.apply(painter, QRectF(rect()), now);
    ODGlass{radius, false}.paint(painter, ODGlass::insideEdge(QRectF(rect())));
    paintBody(painter, QRectF(rect()).adjusted(sidePadding, endPadding, -sidePadding, -endPadding), now);
    const qreal arrow = SymbolIcons::sideForPointSize(9);
    const QRectF corner(rect().right() + 1 - 10 - arrow, rect().bottom() + 1 - 10 - arrow, arrow, arrow);
    SymbolIcons::paint(painter, u"arrow.up.forward", corner, ODColor::textDim, QFont::DemiBold);
    if (showsFocusRing())
        ControlPaint::paintFocusRing(painter,
                                     ContinuousShape::roundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius));
}

void ODGPUCard::paintBody(QPainter& painter, const QRectF& box, qint64 now) const
{
    const double utilization = m_utilization.value(now);
    // Header: the gauge and, centred beside it, the GPU's number over its p-state and fan.
    const QRectF gauge(box.left(), box.top(), gaugeDiameter, gaugeDiameter);
    ODRadialGauge::paint(painter, gauge,
                         {utilization / 100, KPIBreakdowns::utilizationColor(m_gpu.utilizationPercent),
                          HardwareFigures::utilizationLabel(m_gpu), gaugeDiameter, gaugeLine});
    const qreal titleHeight = lineHeight(titleFont());
    const qreal blockHeight = titleHeight + 3 + lineHeight(pstateFont());
    const qreal textLeft = gauge.right() + headerGap;
    const QRectF title(textLeft, gauge.center().y() - blockHeight / 2, box.right() - textLeft, titleHeight);
    TextLine::draw(painter, title, QStringLiteral("GPU ") + QString::number(m_gpu.index), titleFont(),
                   ODColor::textBright);
    const QRectF pstate(textLeft, title.bottom() + 3, title.width(), lineHeight(pstateFont()));
    TextLine::draw(painter, pstate, HardwareFigures::pstateFanText(m_gpu), pstateFont(), ODColor::textTertiary);

    // Memory: "VRAM" and the figures on one line, the gradient bar under it.
    const QRectF memory(box.left(), gauge.bottom() + headerGap, box.width(), lineHeight(memoryFont()));
    TextLine::draw(painter, memory, QStringLiteral("VRAM"), memoryFont(), ODColor::textTertiary);
    TextLine::draw(painter, memory, HardwareFigures::vramText(m_gpu), memoryFont(), ODColor::textData,
                   Qt::AlignRight | Qt::AlignVCenter);
    const QRectF bar(box.left(), memory.bottom() + memoryGap, box.width(), barHeight);
    paintVRAMBar(painter, bar, m_memory.value(now));

    // Stats: two rows of two cells, each column as wide as its wider cell.
    const QFont font = statFont();
    const QFontMetricsF metrics(font);
    const QList<ODGPUStatCell> cells = HardwareFigures::statCells(m_gpu);
    const auto cellWidth = [&](const ODGPUStatCell& cell) {
        return metrics.horizontalAdvance(cell.label) + statCellGap + metrics.horizontalAdvance(cell.value);
    };
    const qreal firstColumn = std::max(cellWidth(cells[0]), cellWidth(cells[2]));
    const qreal rowHeight = lineHeight(font);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const qreal x = box.left() + (i % 2 == 0 ? 0 : firstColumn + statColumnGap);
        const qreal y = bar.bottom() + barGap + (i / 2) * (rowHeight + statRowGap);
        const QRectF label(x, y, metrics.horizontalAdvance(cells[i].label), rowHeight);
        TextLine::draw(painter, label, cells[i].label, font, ODColor::textTertiary);
        const QRectF value(label.right() + statCellGap, y, std::max<qreal>(0, box.right() - label.right()), rowHeight);
        TextLine::draw(painter, value, cells[i].value, font, cells[i].tint);
    }
}

} // namespace kestrov
