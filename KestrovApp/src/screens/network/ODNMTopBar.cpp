#include "screens/network/ODNMTopBar.h"

#include "design/components/ODDanthDot.h"
#include "design/motion/MotionClock.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/Glow.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/network/ODNMPalette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kestrov {

namespace {

constexpr qreal padding = 20;
constexpr qreal gap = 16;
constexpr qreal orb = 26;
constexpr qreal rateBoxWidth = 86;
constexpr qreal trackWidth = 52;
constexpr qreal pillPadding = 13;
constexpr qreal pillSpacing = 14;

QFont brandFont()
{
    return TextLine::tracked(ODFont::title(14, QFont::Bold), 1.96);
}
QFont brandSubFont()
{
    return TextLine::tracked(ODFont::title(10, QFont::DemiBold), 2.4);
}
QFont rateLabelFont()
{
    return TextLine::tracked(ODFont::mono(9), 1.8);
}

qreal textWidth(const QString& text, const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

qreal brandWidth()
{
    return orb + 11
        + std::max(textWidth(QStringLiteral("ORIV DANTH"), brandFont()),
                   textWidth(QStringLiteral("LIVE NETWORK"), brandSubFont()));
}

qreal rateBlockWidth(const QString& label, const QString& rate)
{
    return textWidth(label, rateLabelFont()) + 8 + std::max(rateBoxWidth, textWidth(rate, ODFont::mono(12))) + 8
        + trackWidth;
}

struct CountPair {
    QString value;
    QString label;
    QColor color;
};

QList<CountPair> countPairs(const ODNMTopBarFigures& figures)
{
    return {{QString::number(figures.sockets), QStringLiteral(" sockets"), ODColor::teal},
            {QString::number(figures.hosts), QStringLiteral(" hosts"), ODColor::tealSoft},
            {QString::number(figures.threats), QStringLiteral(" threats"), ODColor::red}};
}

qreal pillWidth(const ODNMTopBarFigures& figures, qreal scale)
{
    const QFont font = ODFont::mono(12 * scale);
    qreal width = 2 * pillPadding + 2 * pillSpacing;
    for (const CountPair& pair : countPairs(figures))
        width += textWidth(pair.value + pair.label, font);
    return width;
}

// The right-hand group's width without the pill: the two rate blocks and the clock with their gaps.
qreal fixedRightWidth(const ODNMTopBarFigures& figures)
{
    return rateBlockWidth(QStringLiteral("RX"), figures.rxText) + gap
        + rateBlockWidth(QStringLiteral("TX"), figures.txText) + gap + textWidth(figures.clock, ODFont::mono(12));
}

} // namespace

ODNMTopBar::ODNMTopBar(QWidget* parent)
    : ODPaintedWidget(parent)
{
    setObjectName(QStringLiteral("network-topbar"));
    setFixedHeight(height);
    m_dot = new ODDanthDot(ODColor::amber, 7, this);
    m_dot->setObjectName(QStringLiteral("network-topbar-dot"));
    arrange();
}

QSize ODNMTopBar::sizeHint() const
{
    return {1100, height};
}

QSize ODNMTopBar::minimumSizeHint() const
{
    return {0, height};
}

void ODNMTopBar::setFigures(const ODNMTopBarFigures& figures)
{
    const qint64 now = MotionClock::now();
    if (figures.rxFill != m_rxFill.target())
        m_rxFill.setTarget(figures.rxFill, Motion::easeInOut(0.9), now);
    if (figures.txFill != m_txFill.target())
        m_txFill.setTarget(figures.txFill, Motion::easeInOut(0.9), now);
    if (m_figures == figures)
        return;
    m_figures = figures;
    m_dot->setValue({figures.dotColor, true, 7});
    arrange();
    refresh();
    follow([this](qint64 at) { return m_rxFill.isMoving(at) || m_txFill.isMoving(at); });
}

void ODNMTopBar::resizeEvent(QResizeEvent* event)
{
    ODPaintedWidget::resizeEvent(event);
    arrange();
}

void ODNMTopBar::arrange()
{
    m_serverX = padding + brandWidth() + gap + 1 + gap;
    const qreal rightStart = width() - padding - fixedRightWidth(m_figures);
    // The pill yields first: it shrinks its text to 70 %, then leaves the bar.
    const QFont mono = ODFont::mono(12);
    qreal serverNatural = 7 + 9 + textWidth(m_figures.serverName, mono) + 9 + textWidth(QStringLiteral("·"), mono) + 9
        + textWidth(m_figures.address, mono);
    if (m_figures.agentText)
        serverNatural += 9 + textWidth(QStringLiteral("·"), mono) + 9 + textWidth(*m_figures.agentText, mono);
    const qreal room = rightStart - gap - (m_serverX + serverNatural + 12);
    m_pillScale = 1;
    if (pillWidth(m_figures, 1) > room) {
        const qreal scaled = room > 2 * pillPadding + 2 * pillSpacing
            ? (room - 2 * pillPadding - 2 * pillSpacing) / (pillWidth(m_figures, 1) - 2 * pillPadding - 2 * pillSpacing)
            : 0;
        m_pillScale = scaled >= 0.7 ? scaled : 0;
        // Font sizes step, so the scaled pill may still be a little too wide.
        if (m_pillScale > 0 && pillWidth(m_figures, m_pillScale) > room)
            m_pillScale = 0;
    }
    const qreal pill = m_pillScale > 0 ? pillWidth(m_figures, m_pillScale) + gap : 0;
    m_serverLimit = std::max(rightStart - pill - 12, m_serverX);
    m_dot->setGeometry(int(m_serverX), (height - 7) / 2, 7, 7);
    m_dot->setVisible(m_serverLimit - m_serverX >= 7);
}

void ODNMTopBar::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(box, ODNM::topbarFill);
    painter.fillRect(QRectF(box.left(), box.bottom() - 1, box.width(), 1), ODNM::hairline12);
    const qreal mid = box.center().y();

    // Brand.
    const QRectF orbRect(box.left() + padding, mid - orb / 2, orb, orb);
    QPainterPath orbPath;
    orbPath.addEllipse(orbRect);
    Glow::drawPath(painter, orbPath, ODColor::withOpacity(ODColor::tealDeep, 0.55), 9);
    Glow::drawPath(painter, orbPath, ODColor::withOpacity(ODColor::violet, 0.35), 22);
    painter.fillPath(orbPath, ODColor::brandMark.brush(orbRect));
    const qreal brandX = orbRect.right() + 11;
    const QFontMetricsF brandMetrics(brandFont());
    const QFontMetricsF subMetrics(brandSubFont());
    const qreal columnHeight = brandMetrics.height() + 1 + subMetrics.height();
    const qreal top = mid - columnHeight / 2;
    TextLine::drawAtBaseline(painter, {brandX, top + brandMetrics.ascent()}, QStringLiteral("ORIV DANTH"), brandFont(),
                             ODColor::text);
    TextLine::drawAtBaseline(painter, {brandX, top + brandMetrics.height() + 1 + subMetrics.ascent()},
                             QStringLiteral("LIVE NETWORK"), brandSubFont(), ODColor::tealSoft);
    const qreal dividerX = box.left() + padding + brandWidth() + gap;
    painter.fillRect(QRectF(dividerX, mid - 13, 1, 26), ODColor::withOpacity(ODColor::hairline, 0.8));

    // Server line, cut at its end where the right-hand group begins.
    const QFont mono = ODFont::mono(12);
    qreal x = m_serverX + 7 + 9;
    const auto piece = [&](const QString& text, const QColor& color) {
        const qreal room = m_serverLimit - x;
        if (room <= 0)
            return;
        const TextLine::Fitted line
            = TextLine::draw(painter, QRectF(x, box.top(), room, box.height()), text, mono, color);
        x += QFontMetricsF(mono).horizontalAdvance(line.text) + 9;
    };
    piece(m_figures.serverName, ODColor::textSecondary);
    piece(QStringLiteral("·"), ODColor::textDim);
    piece(m_figures.address, ODColor::textTertiary);
    if (m_figures.agentText) {
        piece(QStringLiteral("·"), ODColor::textDim);
        piece(*m_figures.agentText, ODColor::textTertiary);
    }

    // Right-hand group, laid from the right edge.
    qreal right = box.right() - padding;
    const qreal clockWidth = textWidth(m_figures.clock, mono);
    TextLine::draw(painter, QRectF(right - clockWidth, box.top(), clockWidth + 1, box.height()), m_figures.clock, mono,
                   ODColor::textTertiary);
    right -= clockWidth + gap;

    if (m_pillScale > 0) {
        const qreal width = pillWidth(m_figures, m_pillScale);
        const QFont font = ODFont::mono(12 * m_pillScale);
        const qreal pillHeight = QFontMetricsF(font).height() + 10;
        const QRectF pill(right - width, mid - pillHeight / 2, width, pillHeight);
        const QPainterPath capsule = ContinuousShape::capsule(pill.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.fillPath(capsule, ODNM::chipFill);
        painter.strokePath(capsule, QPen(ODNM::hairline12, 1));
        qreal px = pill.left() + pillPadding;
        for (const CountPair& pair : countPairs(m_figures)) {
            const qreal valueWidth = textWidth(pair.value, font);
            const qreal labelWidth = textWidth(pair.label, font);
            TextLine::draw(painter, QRectF(px, pill.top(), valueWidth + 1, pill.height()), pair.value, font,
                           pair.color);
            TextLine::draw(painter, QRectF(px + valueWidth, pill.top(), labelWidth + 1, pill.height()), pair.label,
                           font, ODColor::textTertiary);
            px += valueWidth + labelWidth + pillSpacing;
        }
        right -= width + gap;
    }

    const qint64 now = MotionClock::now();
    const auto rateBlock
        = [&](const QString& label, const QString& rate, double fill, const QColor& tint, const ODGradient& gradient) {
              const qreal width = rateBlockWidth(label, rate);
              qreal bx = right - width;
              const QFont labelFont = rateLabelFont();
              const qreal labelWidth = textWidth(label, labelFont);
              TextLine::draw(painter, QRectF(bx, box.top(), labelWidth + 2, box.height()), label, labelFont, tint);
              bx += labelWidth + 8;
              const qreal rateWidth = std::max(rateBoxWidth, textWidth(rate, mono));
              TextLine::draw(painter, QRectF(bx, box.top(), rateWidth, box.height()), rate, mono, ODColor::text,
                             Qt::AlignRight | Qt::AlignVCenter);
              bx += rateWidth + 8;
              const QRectF track(bx, mid - 2, trackWidth, 4);
              const QPainterPath trackPath = ContinuousShape::capsule(track);
              painter.fillPath(trackPath, ODColor::withOpacity(tint, 0.14));
              painter.save();
              painter.setClipPath(trackPath);
              // The fill is the track's capsule squeezed from its leading edge.
              painter.translate(track.left(), 0);
              painter.scale(std::clamp(fill, 0.0, 1.0), 1);
              const QRectF unit(0, track.top(), trackWidth, 4);
              painter.fillPath(ContinuousShape::capsule(unit), gradient.brush(unit));
              painter.restore();
              right -= width + gap;
          };
    rateBlock(QStringLiteral("TX"), m_figures.txText, m_txFill.value(now), ODColor::purple, ODColor::violetGradient);
    rateBlock(QStringLiteral("RX"), m_figures.rxText, m_rxFill.value(now), ODColor::teal, ODColor::tealGradient);
}

} // namespace kestrov
