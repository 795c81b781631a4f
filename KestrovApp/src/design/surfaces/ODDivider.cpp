#include "design/surfaces/ODDivider.h"

#include "design/tokens/ODColor.h"

#include <QPainter>

namespace kestrov {

ODDivider::ODDivider(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QColor ODDivider::color()
{
    QColor color = ODColor::hairline;
    color.setAlphaF(color.alphaF() * 0.4f);
    return color;
}

void ODDivider::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), color());
}

} // namespace kestrov
