#include "screens/students/cards/OrivStyledButton.h"

#include "design/controls/ControlPaint.h"
#include "design/paint/ContinuousShape.h"
#include "screens/students/cards/OrivPrimaryButtonStyle.h"
#include "screens/students/cards/OrivSecondaryButtonStyle.h"

#include <QPainter>

namespace kestrov {

OrivStyledButton::OrivStyledButton(Style style, const QString& label, const QString& accessibleName, QWidget* parent)
    : ODControl(parent)
    , m_style(style)
{
    setText(label);
    setAccessibleName(accessibleName);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize OrivStyledButton::sizeHint() const
{
    const QSizeF size
        = m_style == Style::primary ? OrivPrimaryButtonStyle::size(text()) : OrivSecondaryButtonStyle::size(text());
    return size.toSize();
}

QSize OrivStyledButton::minimumSizeHint() const
{
    return sizeHint();
}

bool OrivStyledButton::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

void OrivStyledButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF box = rect();
    if (m_style == Style::primary)
        OrivPrimaryButtonStyle::paint(painter, box, text(), isDown());
    else
        OrivSecondaryButtonStyle::paint(painter, box, text(), isDown());
    if (showsFocusRing())
        ControlPaint::paintFocusRing(painter, ContinuousShape::roundedRect(box.adjusted(1, 1, -1, -1), 6));
}

} // namespace kestrov
