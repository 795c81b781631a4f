#include "screens/network/ODNMRiskRow.h"

#include "design/controls/ControlPaint.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/Glow.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/network/ODNMPalette.h"
#include "screens/network/ODNMThreatLevel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kestrov {

namespace {

QFont ipFont()
{
    return ODFont::mono(12);
}
QFont subFont()
{
    return ODFont::title(10.5, QFont::Medium);
}
QFont scoreFont()
{
    return ODFont::mono(11);
}

} // namespace

ODNMRiskRow::ODNMRiskRow(ODNMRiskItem item, QWidget* parent)
    : QAbstractButton(parent)
    , m_item(std::move(item))
{
    setObjectName(QStringLiteral("network-risk-row"));
    setText(m_item.ip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ODNMRiskRow::setItem(ODNMRiskItem item)
{
    if (item == m_item)
        return;
    m_item = std::move(item);
    setText(m_item.ip);
    update();
}

QSize ODNMRiskRow::sizeHint() const
{
    const qreal height = QFontMetricsF(ipFont()).height() + 1 + QFontMetricsF(subFont()).height() + 18;
    return {300, int(std::ceil(height))};
}

QSize ODNMRiskRow::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void ODNMRiskRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QPainterPath shape = ContinuousShape::roundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 11);
    painter.fillPath(shape, isDown() ? ODColor::withOpacity(m_item.color, 0.08) : ODNM::riskRowFill);
    painter.strokePath(shape, QPen(ODColor::nestedSeam, 1));
    if (hasFocus())
        ControlPaint::paintFocusRing(painter, shape);

    const QRectF inner = box.adjusted(11, 9, -11, -9);
    QPainterPath dot;
    dot.addEllipse(QPointF(inner.left() + 4, inner.center().y()), 4, 4);
    Glow::drawPath(painter, dot, m_item.color, 4.5);
    painter.fillPath(dot, m_item.color);

    const QString score = ODNMThreatLevel::scoreText(m_item.score);
    const qreal scoreWidth = QFontMetricsF(scoreFont()).horizontalAdvance(score);
    TextLine::draw(painter, QRectF(inner.right() - scoreWidth, inner.top(), scoreWidth + 1, inner.height()), score,
                   scoreFont(), m_item.color);

    const qreal x = inner.left() + 8 + 10;
    const qreal width = std::max(qreal(0), inner.right() - scoreWidth - 6 - x);
    const qreal ipHeight = QFontMetricsF(ipFont()).height();
    TextLine::draw(painter, QRectF(x, inner.top(), width, ipHeight), m_item.ip, ipFont(), ODColor::text,
                   Qt::AlignLeft | Qt::AlignVCenter, 1, Qt::ElideMiddle);
    TextLine::draw(painter, QRectF(x, inner.top() + ipHeight + 1, width, QFontMetricsF(subFont()).height()), m_item.sub,
                   subFont(), ODColor::textTertiary);
}

} // namespace kestrov
