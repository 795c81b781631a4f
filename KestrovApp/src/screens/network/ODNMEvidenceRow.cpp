#include "screens/network/ODNMEvidenceRow.h"

#include "design/paint/ContinuousShape.h"
#include "design/paint/Glow.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/network/ODNMPalette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal leadColumn = 104;

QFont leadFont()
{
    return ODFont::mono(10.5);
}

} // namespace

ODNMEvidenceRow::ODNMEvidenceRow(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    setObjectName(QStringLiteral("network-evidence-row"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ODNMEvidenceRow::sizeHint() const
{
    return {320, int(std::ceil(QFontMetricsF(leadFont()).height() + 14))};
}

QSize ODNMEvidenceRow::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void ODNMEvidenceRow::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = ContinuousShape::roundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 10);
    painter.fillPath(shape, ODNM::riskRowFill);
    painter.strokePath(shape, QPen(ODColor::nestedSeam, 1));

    const QRectF inner = box.adjusted(11, 7, -11, -7);
    qreal x = inner.left();
    QPainterPath dot;
    dot.addEllipse(QPointF(x + 3, inner.center().y()), 3, 3);
    Glow::drawPath(painter, dot, m_value.tint, 3.5);
    painter.fillPath(dot, m_value.tint);
    x += 6 + 9;

    TextLine::draw(painter, QRectF(x, inner.top(), leadColumn, inner.height()), m_value.lead, leadFont(),
                   ODColor::textSecondary, Qt::AlignLeft | Qt::AlignVCenter, 0.78);
    x += leadColumn + 9;

    const qreal trailWidth = QFontMetricsF(leadFont()).horizontalAdvance(m_value.trail);
    const qreal trailX = inner.right() - trailWidth;
    TextLine::draw(painter, QRectF(trailX, inner.top(), trailWidth + 1, inner.height()), m_value.trail, leadFont(),
                   m_value.tint);
    const qreal detailWidth = std::max(qreal(0), trailX - 9 - x);
    TextLine::draw(painter, QRectF(x, inner.top(), detailWidth, inner.height()), m_value.detail, ODFont::mono(10),
                   ODColor::textTertiary, Qt::AlignLeft | Qt::AlignVCenter, 1, Qt::ElideMiddle);
}

} // namespace kestrov
