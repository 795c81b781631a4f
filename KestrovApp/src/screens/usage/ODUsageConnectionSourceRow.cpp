#include "screens/usage/ODUsageConnectionSourceRow.h"

#include "design/components/ODDot.h"
#include "design/components/ODTag.h"
#include "design/paint/TextLine.h"
#include "design/surfaces/ODGlass.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

constexpr qreal paddingX = 9;
constexpr qreal paddingY = 7;
constexpr qreal gap = 8;
constexpr qreal dotSize = 6;

QFont nameFont()
{
    return ODFont::mono(10.5);
}
QFont detailFont()
{
    return ODFont::mono(9);
}
QFont countryFont()
{
    return ODFont::mono(10);
}

qreal lineOf(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).height());
}

qreal rowHeight()
{
    return std::ceil(2 * paddingY + lineOf(nameFont()) + 1 + lineOf(detailFont()));
}

} // namespace

ODUsageConnectionSourceRow::ODUsageConnectionSourceRow(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
    , m_tag(new ODTag({QStringLiteral("current"), ODColor::green, false}, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    valueChanged();
}

QString ODUsageConnectionSourceRow::detailText(const ConnectionSource& source)
{
    QString text = title(source.kind);
    if (source.countryName && !source.countryName->isEmpty())
        text += QStringLiteral(" · ") + *source.countryName;
    if (source.vpnProbability >= 0.5)
        text += QStringLiteral(" · vpn?");
    return text;
}

std::optional<QString> ODUsageConnectionSourceRow::countryFigure(const ConnectionSource& source)
{
    if (source.countryFlag)
        return source.countryFlag;
    return source.countryCode;
}

void ODUsageConnectionSourceRow::valueChanged()
{
    setAccessibleName(m_value.displayName);
    setAccessibleDescription(detailText(m_value));
    m_tag->setVisible(m_value.isCurrent);
    placeTag();
}

void ODUsageConnectionSourceRow::resizeEvent(QResizeEvent* event)
{
    ODValueView::resizeEvent(event);
    placeTag();
}

void ODUsageConnectionSourceRow::placeTag()
{
    const QSize tag = m_tag->sizeHint();
    m_tag->setGeometry(QRect(QPoint(width() - int(paddingX) - tag.width(), (height() - tag.height()) / 2), tag));
}

QSize ODUsageConnectionSourceRow::sizeHint() const
{
    return {320, int(rowHeight())};
}

QSize ODUsageConnectionSourceRow::minimumSizeHint() const
{
    return {120, int(rowHeight())};
}

void ODUsageConnectionSourceRow::paintComponent(QPainter& painter, const QRectF& box) const
{
    ODGlass{10, true}.paint(painter, ODGlass::insideEdge(box));
    const QRectF inner = box.adjusted(paddingX, paddingY, -paddingX, -paddingY);
    ODDot::paint(painter, QPointF(inner.left() + dotSize / 2, inner.center().y()),
                 {m_value.isCurrent ? ODColor::green : ODColor::textDim, true, dotSize});
    qreal right = inner.right();
    if (m_value.isCurrent)
        right -= m_tag->sizeHint().width() + gap;
    if (const std::optional<QString> country = countryFigure(m_value)) {
        const qreal width = QFontMetricsF(countryFont()).horizontalAdvance(*country);
        right -= width;
        TextLine::draw(painter, QRectF(right, inner.top(), width, inner.height()), *country, countryFont(),
                       ODColor::tealSoft);
        right -= gap;
    }
    right -= 6 - gap;
    const qreal left = inner.left() + dotSize + gap;
    const qreal width = std::max<qreal>(0, right - left);
    const qreal top = inner.top() + (inner.height() - lineOf(nameFont()) - 1 - lineOf(detailFont())) / 2;
    TextLine::draw(painter, QRectF(left, top, width, lineOf(nameFont())), m_value.displayName, nameFont(),
                   ODColor::textData, Qt::AlignLeft | Qt::AlignVCenter, 1, Qt::ElideMiddle);
    // The second line: the kind, then the country and the VPN hint in their own colours.
    const QRectF second(left, top + lineOf(nameFont()) + 1, width, lineOf(detailFont()));
    qreal x = second.left();
    const auto piece = [&](const QString& text, const QColor& color) {
        if (x >= second.right())
            return;
        const TextLine::Fitted fitted = TextLine::draw(
            painter, QRectF(x, second.top(), second.right() - x, second.height()), text, detailFont(), color);
        x += fitted.width + 5;
    };
    piece(title(m_value.kind), ODColor::textTertiary);
    if (m_value.countryName && !m_value.countryName->isEmpty())
        piece(QStringLiteral("· ") + *m_value.countryName, ODColor::textDim);
    if (m_value.vpnProbability >= 0.5)
        piece(QStringLiteral("· vpn?"), ODColor::amber);
}

} // namespace kestrov
