#include "screens/network/ODNMSelectionHeader.h"

#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "views/LineLimitedText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <limits>

namespace kestrov {

namespace {

QFont ipFont(qreal size = ODNMSelectionHeader::addressSize)
{
    return ODFont::mono(size, QFont::DemiBold);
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
    // Preferred, not fixed: a fixed height would hold the header to its height at the hinted width, which is
    // too low where the address wraps.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

ODNMSelectionHeader::AddressLines ODNMSelectionHeader::addressLines(const QString& ip, qreal width)
{
    width = std::max(width, qreal(1));
    const qreal natural = QFontMetricsF(ipFont()).horizontalAdvance(ip);
    if (natural <= width)
        return {ipFont(), {ip}};
    const QFont font = ipFont(std::max(smallestAddress, addressSize * width / natural));
    const QFontMetricsF metrics(font);
    // At the smallest size the address breaks between any two characters, as many as fit on each line (at
    // least one, so a column narrower than a character still shows all of it).
    QStringList lines;
    QString line;
    for (const QChar c : ip) {
        if (!line.isEmpty() && metrics.horizontalAdvance(line + c) > width) {
            lines.append(line);
            line.clear();
        }
        line.append(c);
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines.append(line);
    return {font, lines};
}

qreal ODNMSelectionHeader::addressWidth(qreal width) const
{
    return std::max(qreal(0), width - badgeSize(m_value.badge).width() - 10);
}

namespace {

qreal addressHeight(const ODNMSelectionHeader::AddressLines& address)
{
    return QFontMetricsF(address.font).height() * qreal(address.lines.size());
}

} // namespace

QStringList ODNMSelectionHeader::subtitleLines(qreal width) const
{
    const AddressLines address = addressLines(m_value.ip, addressWidth(width));
    // Below the badge the line has the header's whole width.
    const bool belowBadge = addressHeight(address) + 3 >= badgeSize(m_value.badge).height();
    const qreal room = std::max(qreal(1), belowBadge ? width : addressWidth(width));
    return LineLimitedText::wrap(m_value.subtitle(), subFont(), room, std::numeric_limits<int>::max());
}

int ODNMSelectionHeader::heightForWidth(int width) const
{
    const AddressLines address = addressLines(m_value.ip, addressWidth(width));
    const qreal subtitle
        = LineLimitedText::linesHeight(std::max<qsizetype>(1, subtitleLines(width).size()), subFont(), 0);
    const qreal height = addressHeight(address) + 3 + subtitle;
    return int(std::ceil(std::max(height, badgeSize(m_value.badge).height())));
}

QSize ODNMSelectionHeader::sizeHint() const
{
    return {300, heightForWidth(300)};
}

QSize ODNMSelectionHeader::minimumSizeHint() const
{
    return {0, heightForWidth(std::max(width(), 1))};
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

    const qreal textWidth = addressWidth(box.width());
    const AddressLines address = addressLines(m_value.ip, textWidth);
    const qreal lineHeight = QFontMetricsF(address.font).height();
    qreal top = box.top();
    for (const QString& line : address.lines) {
        // Drawn as it is: the lines were made to fit, and an address is never elided.
        const QRectF lineBox(box.left(), top, textWidth, lineHeight);
        TextLine::drawAtBaseline(painter,
                                 QPointF(box.left(), TextLine::baseline(lineBox, address.font, Qt::AlignVCenter)), line,
                                 address.font, ODColor::textBright);
        top += lineHeight;
    }
    LineLimitedText::draw(painter, QPointF(box.left(), top + 3), subtitleLines(box.width()), subFont(),
                          ODColor::textTertiary, 0);
}

} // namespace kestrov
