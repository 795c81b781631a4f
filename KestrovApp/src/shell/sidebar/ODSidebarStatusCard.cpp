#include "shell/sidebar/ODSidebarStatusCard.h"

#include "design/components/ODDanthDot.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal padX = 10;
constexpr qreal padY = 6;
constexpr qreal gap = 7;
constexpr qreal dotSize = 6;
constexpr qreal minimumSpace = 4;
const QString separator = QStringLiteral("·");

QFont monoFont()
{
    return ODFont::mono(10);
}

QFont separatorFont()
{
    return ODFont::title(13);
}

qreal advance(const QString& text, const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

} // namespace

// Where each piece of the line goes, left to right; the name takes what the others leave.
struct ODSidebarStatusCard::Placement {
    QRectF dot;
    QRectF name;
    QString shownName;
    QRectF separator;
    QRectF mode;
    QRectF clock;
};

ODSidebarStatusCard::ODSidebarStatusCard(QWidget* parent)
    : ODValueView(Value(), parent)
    , m_dot(new ODDanthDot(QColor(), dotSize, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    valueChanged();
}

QSize ODSidebarStatusCard::sizeHint() const
{
    const qreal line = std::max(QFontMetricsF(monoFont()).height(), QFontMetricsF(separatorFont()).height());
    return QSize(182, int(std::ceil(line + 2 * padY)));
}

QString ODSidebarStatusCard::shownServerName() const
{
    return place(rect()).shownName;
}

void ODSidebarStatusCard::valueChanged()
{
    m_dot->setValue({m_value.dot, true, dotSize});
    setFixedHeight(sizeHint().height());
}

void ODSidebarStatusCard::resizeEvent(QResizeEvent* event)
{
    ODValueView::resizeEvent(event);
    m_dot->move(place(rect()).dot.topLeft().toPoint());
}

ODSidebarStatusCard::Placement ODSidebarStatusCard::place(const QRectF& box) const
{
    const QRectF line = box.adjusted(padX, padY, -padX, -padY);
    Placement placement;
    placement.dot = QRectF(line.left(), std::round(line.center().y() - dotSize / 2), dotSize, dotSize);
    const qreal clockWidth = advance(m_value.clock, monoFont());
    placement.clock = QRectF(line.right() - clockWidth, line.top(), clockWidth, line.height());
    const qreal separatorWidth = advance(separator, separatorFont());
    const qreal modeWidth = advance(m_value.modeText, monoFont());
    const qreal nameLeft = placement.dot.right() + gap;
    const qreal nameRoom = placement.clock.left() - minimumSpace - modeWidth - gap - separatorWidth - gap - nameLeft;
    placement.shownName
        = TextLine::elided(m_value.serverName, monoFont(), std::max<qreal>(nameRoom, 0), Qt::ElideMiddle);
    const qreal nameWidth = advance(placement.shownName, monoFont());
    placement.name = QRectF(nameLeft, line.top(), nameWidth, line.height());
    placement.separator = QRectF(placement.name.right() + gap, line.top(), separatorWidth, line.height());
    placement.mode = QRectF(placement.separator.right() + gap, line.top(), modeWidth, line.height());
    return placement;
}

void ODSidebarStatusCard::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath card = ContinuousShape::roundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 9);
    painter.fillPath(card, ODColor::nested);
    painter.strokePath(card, QPen(ODColor::hairline, 1));
    painter.restore();

    // Each piece is measured to its own width; the slack keeps a rounding from eliding it.
    const Placement placement = place(box);
    const QMarginsF slack(0, 0, 2, 0);
    TextLine::draw(painter, placement.name + slack, placement.shownName, monoFont(), ODColor::textSecondary);
    TextLine::draw(painter, placement.separator + slack, separator, separatorFont(), ODColor::textDim);
    TextLine::draw(painter, placement.mode + slack, m_value.modeText, monoFont(), ODColor::textTertiary);
    TextLine::draw(painter, placement.clock + slack, m_value.clock, monoFont(), ODColor::textTertiary);
}

} // namespace kestrov
