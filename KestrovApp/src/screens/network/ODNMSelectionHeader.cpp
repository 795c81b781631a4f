#include "screens/network/ODNMSelectionHeader.h"

#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

QFont ipFont()
{
    return ODFont::mono(19, QFont::DemiBold);
}
QFont subFont()
{
    return ODFont::title(12, QFont::Medium);
}
QFont badgeFont()
{
    return ODFont::mono(10.5, QFont::DemiBold);
}

QSizeF badgeSize(const QString& badge)
{
    const QFontMetricsF metrics(badgeFont());
    return {metrics.horizontalAdvance(badge) + 22, metrics.height() + 8};
}

} // namespace

ODNMSelectionHeader::ODNMSelectionHeader(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    setObjectName(QStringLiteral("network-selection-header"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ODNMSelectionHeader::sizeHint() const
{
    const qreal height = QFontMetricsF(ipFont()).height() + 3 + QFontMetricsF(subFont()).height();
    return {300, int(std::ceil(std::max(height, badgeSize(m_value.badge).height())))};
}

QSize ODNMSelectionHeader::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void ODNMSelectionHeader::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF badge = badgeSize(m_value.badge);
    const QRectF badgeRect(box.right() - badge.width(), box.top(), badge.width(), badge.height());
    const QPainterPath capsule = ContinuousShape::capsule(badgeRect.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.fillPath(capsule, ODColor::withOpacity(m_value.color, 0.1));
    painter.strokePath(capsule, QPen(ODColor::withOpacity(m_value.color, 0.33), 1));
    TextLine::draw(painter, badgeRect, m_value.badge, badgeFont(), m_value.color, Qt::AlignCenter);

    const qreal textWidth = std::max(qreal(0), badgeRect.left() - 10 - box.left());
    const QFontMetricsF ip(ipFont());
    TextLine::draw(painter, QRectF(box.left(), box.top(), textWidth, ip.height()), m_value.ip, ipFont(),
                   ODColor::textBright);
    TextLine::draw(painter,
                   QRectF(box.left(), box.top() + ip.height() + 3, textWidth, QFontMetricsF(subFont()).height()),
                   m_value.subtitle(), subFont(), ODColor::textTertiary);
}

} // namespace kestrov
