#include "screens/inference/controls/ODControlButton.h"

#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODFont.h"
#include "screens/inference/controls/ControlsFigures.h"

#include <QImage>
#include <QPainter>

namespace kestrov {

ODControlButton::ODControlButton(const QString& text, const QColor& tint, bool prominent, QWidget* parent)
    : ODControl(parent)
    , m_tint(tint)
    , m_prominent(prominent)
{
    setText(text);
    setFont(ODFont::mono(11));
    setLabel({QSizeF(20, 8)});
    setCursor(Qt::PointingHandCursor);
}

void ODControlButton::setTint(const QColor& tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

bool ODControlButton::hitButton(const QPoint& pos) const
{
    return ContinuousShape::roundedRect(shapeBox(), radius).contains(pos);
}

void ODControlButton::paintEvent(QPaintEvent*)
{
    // The pressed opacity applies to the button as a whole: the label must not show the fill through it.
    const qreal dpr = devicePixelRatioF();
    QImage layer(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        const QPainterPath outline = ContinuousShape::roundedRect(shapeBox(), radius);
        ControlPaint::paintLabelled(painter, textBox(), outline, text(), font(),
                                    ControlsFigures::buttonLook(m_tint, m_prominent));
        if (showsFocusRing())
            ControlPaint::paintFocusRing(painter, outline);
    }
    QPainter painter(this);
    painter.setOpacity(paintedOpacity());
    painter.drawImage(QPointF(0, 0), layer);
}

} // namespace kestrov
