#include "design/controls/ODButton.h"

#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QImage>
#include <QPainter>

namespace kestrov {

namespace {

QFont buttonFont()
{
    return ODFont::mono(11);
}

} // namespace

ODButton::ODButton(const QString& text, Style style, std::optional<QColor> tint, QWidget* parent)
    : ODControl(parent)
    , m_style(style)
    , m_tint(std::move(tint))
{
    setText(text);
    setFont(buttonFont());
    setLabel({QSizeF(15, 7)});
}

QColor ODButton::tint() const
{
    return m_tint.value_or(ODColor::themeAccent());
}

ControlLook ODButton::look(Style style, const QColor& tint)
{
    switch (style) {
    case Style::filled:
        return {ODColor::onFill(tint), tint, Qt::transparent, 0};
    case Style::outlined:
        return {tint, ODColor::withOpacity(tint, 0.08), ODColor::withOpacity(tint, 0.35), 1};
    case Style::ghost:
        break;
    }
    return {ODColor::text, Qt::transparent, ODColor::hairline, 1};
}

qreal ODButton::pressedOpacity(Style style)
{
    return style == Style::ghost ? 0.6 : 0.65;
}

void ODButton::paintEvent(QPaintEvent*)
{
    // The pressed opacity applies to the button as a whole: the label must not show the fill through it.
    const qreal dpr = devicePixelRatioF();
    QImage layer(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        const QPainterPath outline = shape();
        ControlPaint::paintLabelled(painter, textBox(), outline, text(), font(), look(m_style, tint()));
        if (showsFocusRing())
            ControlPaint::paintFocusRing(painter, outline);
    }
    QPainter painter(this);
    painter.setOpacity(isDown() ? pressedOpacity(m_style) : 1);
    painter.drawImage(QPointF(0, 0), layer);
}

} // namespace kestrov
