#include "screens/network/ODNMPacketCard.h"

#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "views/LineLimitedText.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <climits>

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

QFont captionFont()
{
    return TextLine::tracked(ODFont::title(9, QFont::DemiBold), 2.16);
}

QFont rangeFont()
{
    return ODFont::mono(9.5);
}

qreal headingHeight()
{
    return std::max(QFontMetricsF(captionFont()).height(), QFontMetricsF(rangeFont()).height());
}

} // namespace

ODNMPacketCard::ODNMPacketCard(const QString& range, const QString& reasoning, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("network-packet-card"));
    m_range = range;
    auto* column = new QVBoxLayout(this);
    // The heading row is painted above the reasoning.
    column->setContentsMargins(14, int(std::ceil(13 + headingHeight() + 7)), 14, 13);
    // Wrapped whole: a long network name breaks at the card's edge rather than widen the inspector.
    m_reasoning = new LineLimitedText(ODFont::title(12, QFont::Medium), ODColor::textSecondary, INT_MAX);
    m_reasoning->setObjectName(QStringLiteral("network-packet-reasoning"));
    m_reasoning->setExtraLineSpacing(7.2);
    m_reasoning->setText(reasoning);
    column->addWidget(m_reasoning);
}

void ODNMPacketCard::setTexts(const QString& range, const QString& reasoning)
{
    if (range != m_range) {
        m_range = range;
        update();
    }
    m_reasoning->setText(reasoning);
}

QString ODNMPacketCard::reasoning() const
{
    return m_reasoning->text();
}

void ODNMPacketCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QPainterPath shape = ContinuousShape::roundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 12);
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, ODColor::withOpacity(ODColor::teal, 0.06));
    gradient.setColorAt(1, ODColor::withOpacity(ODColor::purple, 0.06));
    painter.fillPath(shape, gradient);
    painter.strokePath(shape, QPen(ODColor::panelBorder, 1));

    const QRectF heading(14, 13, box.width() - 28, headingHeight());
    const TextLine::Fitted caption
        = TextLine::draw(painter, heading, QStringLiteral("PACKET ANALYSIS"), captionFont(), ODColor::tealSoft);
    const qreal rangeLeft = heading.left() + caption.width + 8;
    TextLine::draw(painter,
                   QRectF(rangeLeft, heading.top(), std::max(qreal(0), heading.right() - rangeLeft), heading.height()),
                   m_range, rangeFont(), ODColor::textDim, Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace kestrov
