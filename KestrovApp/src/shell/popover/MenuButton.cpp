#include "shell/popover/MenuButton.h"

#include "design/controls/ControlPaint.h"
#include "design/icons/SymbolIcons.h"
#include "design/tokens/SystemPalette.h"
#include "shell/popover/MenuText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal horizontalPadding = 12;
constexpr qreal symbolGap = 6;
constexpr qreal cornerRadius = 7;

qreal symbolSide()
{
    return SymbolIcons::sideForPointSize(MenuText::rowTitle().pointSizeF() * 96 / 72);
}

ControlLook lookOf(MenuButton::Style style, const std::optional<QColor>& tint)
{
    if (style == MenuButton::Style::prominent)
        return {Qt::white, tint.value_or(SystemPalette::blue), Qt::transparent, 0};
    if (tint) {
        QColor faint = *tint;
        faint.setAlphaF(0.2f);
        return {*tint, faint, Qt::transparent, 0};
    }
    return {SystemPalette::label, QColor(255, 255, 255, 36), Qt::transparent, 0};
}

} // namespace

MenuButton::MenuButton(
    const QString& text, const QString& symbol, Style style, std::optional<QColor> tint, QWidget* parent)
    : ODControl(parent)
    , m_symbol(symbol)
    , m_style(style)
    , m_tint(std::move(tint))
{
    setText(text);
    setFont(MenuText::rowTitle());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void MenuButton::setMinimumContentWidth(int width)
{
    m_minimumWidth = width;
    updateGeometry();
}

QSize MenuButton::sizeHint() const
{
    const qreal content = symbolSide() + symbolGap + QFontMetricsF(font()).horizontalAdvance(text());
    return {std::max(m_minimumWidth, int(std::ceil(content + 2 * horizontalPadding))), controlHeight};
}

void MenuButton::paintEvent(QPaintEvent*)
{
    const ControlLook look = lookOf(m_style, m_tint);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isDown() ? 0.65 : 1);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(outline, look.fill);
    if (showsFocusRing())
        ControlPaint::paintFocusRing(painter, outline);

    // The symbol and the label as one group, centred; a label too long for the button is cut with an ellipsis.
    const QFontMetricsF metrics(font());
    const qreal side = symbolSide();
    const qreal room = width() - 2 * horizontalPadding - side - symbolGap;
    const QString label = metrics.elidedText(text(), Qt::ElideRight, std::max<qreal>(room, 0));
    const qreal groupWidth = side + symbolGap + metrics.horizontalAdvance(label);
    const qreal left = std::max<qreal>(horizontalPadding, (width() - groupWidth) / 2);
    SymbolIcons::paint(painter, m_symbol, QRectF(left, (height() - side) / 2, side, side), look.text, QFont::DemiBold);
    painter.setFont(font());
    painter.setPen(look.text);
    painter.drawText(QRectF(left + side + symbolGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, label);
}

} // namespace kestrov
