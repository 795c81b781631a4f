#include "screens/network/ODNMEvidenceRow.h"

#include "design/paint/ContinuousShape.h"
#include "design/paint/Glow.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/network/ODNMPalette.h"
#include "views/LineLimitedText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <limits>

namespace kestrov {

namespace {

constexpr qreal leadColumn = 104;
constexpr qreal padX = 11;
constexpr qreal padY = 7;
// The dot and the gap after it; the detail's lines below start there too.
constexpr qreal dotColumn = 6 + 9;
constexpr qreal gap = 9;
constexpr qreal lineGap = 3;

QFont leadFont()
{
    return ODFont::mono(10.5);
}
QFont detailFont()
{
    return ODFont::mono(10);
}
qreal firstLineHeight()
{
    return QFontMetricsF(leadFont()).height();
}

} // namespace

ODNMEvidenceRow::ODNMEvidenceRow(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    setObjectName(QStringLiteral("network-evidence-row"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

ODNMEvidenceRow::DetailLines ODNMEvidenceRow::detailLines(qreal width) const
{
    if (m_value.detail.isEmpty())
        return {};
    const qreal inner = std::max(qreal(0), width - 2 * padX);
    const qreal trailWidth = QFontMetricsF(leadFont()).horizontalAdvance(m_value.trail);
    const qreal beside = inner - dotColumn - leadColumn - gap - trailWidth - gap;
    if (QFontMetricsF(detailFont()).horizontalAdvance(m_value.detail) <= beside)
        return {{m_value.detail}, false};
    return {LineLimitedText::wrap(m_value.detail, detailFont(), std::max(qreal(1), inner - dotColumn),
                                  std::numeric_limits<int>::max()),
            true};
}

int ODNMEvidenceRow::heightForWidth(int width) const
{
    const DetailLines detail = detailLines(width);
    qreal height = firstLineHeight() + 2 * padY;
    if (detail.below)
        height += lineGap + LineLimitedText::linesHeight(detail.lines.size(), detailFont(), 0);
    return int(std::ceil(height));
}

QSize ODNMEvidenceRow::sizeHint() const
{
    return {320, heightForWidth(320)};
}

QSize ODNMEvidenceRow::minimumSizeHint() const
{
    return {0, heightForWidth(std::max(width(), 1))};
}

void ODNMEvidenceRow::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = ContinuousShape::roundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 10);
    painter.fillPath(shape, ODNM::riskRowFill);
    painter.strokePath(shape, QPen(ODColor::nestedSeam, 1));

    const QRectF inner = box.adjusted(padX, padY, -padX, -padY);
    const QRectF first(inner.left(), inner.top(), inner.width(), firstLineHeight());
    qreal x = first.left();
    QPainterPath dot;
    dot.addEllipse(QPointF(x + 3, first.center().y()), 3, 3);
    Glow::drawPath(painter, dot, m_value.tint, 3.5);
    painter.fillPath(dot, m_value.tint);
    x += dotColumn;

    TextLine::draw(painter, QRectF(x, first.top(), leadColumn, first.height()), m_value.lead, leadFont(),
                   ODColor::textSecondary, Qt::AlignLeft | Qt::AlignVCenter, 0.78);
    x += leadColumn + gap;

    const qreal trailWidth = QFontMetricsF(leadFont()).horizontalAdvance(m_value.trail);
    const qreal trailX = first.right() - trailWidth;
    TextLine::draw(painter, QRectF(trailX, first.top(), trailWidth + 1, first.height()), m_value.trail, leadFont(),
                   m_value.tint);
    const DetailLines detail = detailLines(box.width());
    if (!detail.below) {
        const qreal detailWidth = std::max(qreal(0), trailX - gap - x);
        TextLine::draw(painter, QRectF(x, first.top(), detailWidth, first.height()), detail.lines.value(0),
                       detailFont(), ODColor::textTertiary);
        return;
    }
    LineLimitedText::draw(painter, QPointF(first.left() + dotColumn, first.bottom() + lineGap), detail.lines,
                          detailFont(), ODColor::textTertiary, 0);
}

} // namespace kestrov
