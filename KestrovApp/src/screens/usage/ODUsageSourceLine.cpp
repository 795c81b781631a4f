#include "screens/usage/ODUsageSourceLine.h"

#include "design/components/ODDot.h"
#include "design/paint/TextLine.h"
#include "design/surfaces/ODGlass.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/usage/ODFlagChip.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

constexpr qreal paddingX = 10;
constexpr qreal paddingY = 7;
constexpr qreal flagSize = 21;
constexpr qreal dotSize = 6;

QFont nameFont()
{
    return ODFont::mono(11);
}

QFont vpnFont()
{
    return ODFont::mono(9);
}

QFont kindFont()
{
    return ODFont::title(9.5, QFont::Medium);
}

qreal textHeight(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).height());
}

qreal columnHeight()
{
    return textHeight(nameFont()) + 2 + textHeight(kindFont());
}

ODFlagChip chipOf(const ConnectionSource& source)
{
    return {source.countryFlag, source.countryCode, flagSize};
}

} // namespace

ODUsageSourceLine::ODUsageSourceLine(QWidget* parent)
    : ODUsageSourceLine(ConnectionSource{}, parent)
{
}

ODUsageSourceLine::ODUsageSourceLine(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    valueChanged();
}

qreal ODUsageSourceLine::lineHeight()
{
    const qreal flag = ODFlagChip{QStringLiteral("🇩🇪"), std::nullopt, flagSize}.naturalSize().height();
    return std::ceil(2 * paddingY + std::max(columnHeight(), flag));
}

QString ODUsageSourceLine::kindText(const ConnectionSource& source)
{
    QString text = title(source.kind);
    if (source.countryName && !source.countryName->isEmpty())
        text += QStringLiteral(" · ") + *source.countryName;
    return text;
}

QSize ODUsageSourceLine::sizeHint() const
{
    return {300, int(lineHeight())};
}

QSize ODUsageSourceLine::minimumSizeHint() const
{
    return {120, int(lineHeight())};
}

void ODUsageSourceLine::valueChanged()
{
    const ODFlagChip chip = chipOf(m_value);
    setAccessibleName(m_value.displayName);
    setAccessibleDescription(chip.isEmpty() ? kindText(m_value) : chip.accessibleLabel() + u' ' + kindText(m_value));
}

void ODUsageSourceLine::paintComponent(QPainter& painter, const QRectF& box) const
{
    paint(painter, box, m_value);
}

void ODUsageSourceLine::paint(QPainter& painter, const QRectF& box, const ConnectionSource& source)
{
    ODGlass{10, true}.paint(painter, ODGlass::insideEdge(box));
    const QRectF inner = box.adjusted(paddingX, paddingY, -paddingX, -paddingY);
    qreal left = inner.left();
    const ODFlagChip chip = chipOf(source);
    if (!chip.isEmpty()) {
        chip.paint(painter, QPointF(left, inner.top()), inner.height());
        left += chip.naturalSize().width() + 9;
    }
    // The column sits centred in the row; the spacer of 4 keeps it off the right edge.
    const qreal right = inner.right() - 4;
    const qreal top = inner.top() + (inner.height() - columnHeight()) / 2;
    const QRectF first(left, top, std::max<qreal>(0, right - left), textHeight(nameFont()));
    ODDot::paint(painter, QPointF(first.left() + dotSize / 2, first.center().y()),
                 {source.isCurrent ? ODColor::green : ODColor::textDim, true, dotSize});
    qreal nameRight = first.right();
    if (showsVPNHint(source)) {
        const qreal width = QFontMetricsF(vpnFont()).horizontalAdvance(QStringLiteral("vpn?"));
        nameRight -= width + 6;
        TextLine::draw(painter, QRectF(nameRight + 6, first.top(), width, first.height()), QStringLiteral("vpn?"),
                       vpnFont(), ODColor::amber);
    }
    const qreal nameLeft = first.left() + dotSize + 6;
    TextLine::draw(painter, QRectF(nameLeft, first.top(), std::max<qreal>(0, nameRight - nameLeft), first.height()),
                   source.displayName, nameFont(), ODColor::textData, Qt::AlignLeft | Qt::AlignVCenter, 1,
                   Qt::ElideMiddle);

    const QRectF second(left, first.bottom() + 2, first.width(), textHeight(kindFont()));
    const QString kind = title(source.kind);
    const qreal kindWidth = QFontMetricsF(kindFont()).horizontalAdvance(kind);
    TextLine::draw(painter, second, kind, kindFont(), ODColor::textTertiary);
    if (source.countryName && !source.countryName->isEmpty()) {
        const qreal countryLeft = second.left() + kindWidth + 5;
        TextLine::draw(
            painter,
            QRectF(countryLeft, second.top(), std::max<qreal>(0, second.right() - countryLeft), second.height()),
            QStringLiteral("· ") + *source.countryName, kindFont(), ODColor::textDim);
    }
}

} // namespace kestrov
