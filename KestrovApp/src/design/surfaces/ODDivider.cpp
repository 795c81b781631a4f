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
    return ODColor::withOpacity(ODColor::hairline, 0.4);
}

void ODDivider::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), color());
}

} // namespace kestrov
