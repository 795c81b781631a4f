#include "screens/usage/ODUsageAdvisorBanner.h"

#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/usage/ODUsageFigures.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal paddingX = 18;
constexpr qreal paddingY = 16;
constexpr qreal gap = 8;
constexpr qreal lineSpacing = 4;

QFont eyebrowFont()
{
    return TextLine::tracked(ODFont::title(9, QFont::DemiBold), 2.34);
}

QFont textFont()
{
    return ODFont::title(12.5, QFont::Medium);
}

qreal eyebrowHeight()
{
    return std::ceil(QFontMetricsF(eyebrowFont()).height());
}

// Lays the text out in `width` with 4 pixels between lines; draws it at `origin` when given a painter.
qreal layoutText(const QString& text, qreal width, QPainter* painter = nullptr, QPointF origin = {})
{
    if (text.isEmpty())
        return 0;
    QTextLayout layout(text, textFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    bool first = true;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        if (!first)
            height += lineSpacing;
        first = false;
        line.setLineWidth(std::max<qreal>(1, width));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    if (painter) {
        painter->setPen(ODColor::textSecondary);
        layout.draw(painter, origin);
    }
    return std::ceil(height);
}

} // namespace

ODUsageAdvisorBanner::ODUsageAdvisorBanner(QWidget* parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ODUsageAdvisorBanner::setSummary(const UsageSummary& summary)
{
    const QString eyebrow = ODUsageFigures::advisorEyebrow(summary);
    if (eyebrow == m_eyebrow && summary.summary == m_text)
        return;
    m_eyebrow = eyebrow;
    m_text = summary.summary;
    setAccessibleName(m_eyebrow);
    setAccessibleDescription(m_text);
    updateGeometry();
    update();
}

QSize ODUsageAdvisorBanner::sizeHint() const
{
    return {600, heightForWidth(600)};
}

int ODUsageAdvisorBanner::heightForWidth(int width) const
{
    const qreal text = layoutText(m_text, width - 2 * paddingX);
    return int(std::ceil(2 * paddingY + eyebrowHeight() + (text > 0 ? gap + text : 0)));
}

void ODUsageAdvisorBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF edge = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient wash(edge.topLeft(), edge.bottomRight());
    wash.setColorAt(0, ODColor::withOpacity(ODColor::teal, 0.07));
    wash.setColorAt(1, ODColor::withOpacity(ODColor::purple, 0.07));
    const QPainterPath shape = ContinuousShape::roundedRect(edge, 16);
    painter.fillPath(shape, wash);
    painter.strokePath(shape, QPen(ODColor::panelBorder, 1));
    const QRectF inner = QRectF(rect()).adjusted(paddingX, paddingY, -paddingX, -paddingY);
    TextLine::draw(painter, QRectF(inner.left(), inner.top(), inner.width(), eyebrowHeight()), m_eyebrow, eyebrowFont(),
                   ODColor::tealSoft);
    layoutText(m_text, inner.width(), &painter, QPointF(inner.left(), inner.top() + eyebrowHeight() + gap));
}

} // namespace kestrov
