#include "screens/network/ODNMTooltip.h"

#include "design/paint/ContinuousShape.h"
#include "design/paint/Glow.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/network/ODNMPalette.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

// Room for the shadow, which reaches 15 beyond the card and 8 further down.
constexpr int shadowMargin = 16;
constexpr int shadowDrop = 8;

} // namespace

ODNMTooltip::ODNMTooltip(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("network-tooltip"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ODNMTooltip::setContent(const QString& title, const QString& sub, const QColor& color)
{
    if (title == m_title && sub == m_sub && color == m_color)
        return;
    m_title = title;
    m_sub = sub;
    m_color = color;
    resize(sizeHint());
    update();
}

QSize ODNMTooltip::sizeHint() const
{
    const QFontMetricsF title(ODFont::mono(12));
    const QFontMetricsF sub(ODFont::mono(10));
    const qreal width = std::max(title.horizontalAdvance(m_title), sub.horizontalAdvance(m_sub)) + 24;
    const qreal height = title.height() + 2 + sub.height() + 16;
    return {int(std::ceil(width)) + 2 * shadowMargin, int(std::ceil(height)) + 2 * shadowMargin + shadowDrop};
}

void ODNMTooltip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin - shadowDrop);
    const QPainterPath shape = ContinuousShape::roundedRect(card, 10);
    Glow::drawPath(painter, shape.translated(0, shadowDrop), ODColor::withOpacity(Qt::black, 0.5), 15);
    painter.fillPath(shape, ODNM::tooltipFill);
    painter.strokePath(ContinuousShape::roundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 10),
                       QPen(ODColor::withOpacity(m_color, 0.4), 1));
    const QFont titleFont = ODFont::mono(12);
    const QFont subFont = ODFont::mono(10);
    const QFontMetricsF titleMetrics(titleFont);
    const qreal x = card.left() + 12;
    const qreal top = card.top() + 8;
    TextLine::drawAtBaseline(painter, {x, top + titleMetrics.ascent()}, m_title, titleFont, ODColor::text);
    TextLine::drawAtBaseline(painter, {x, top + titleMetrics.height() + 2 + QFontMetricsF(subFont).ascent()}, m_sub,
                             subFont, ODColor::textTertiary);
}

} // namespace kestrov
