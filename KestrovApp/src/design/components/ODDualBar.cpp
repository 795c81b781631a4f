#include "design/components/ODDualBar.h"

#include "design/components/ODBar.h"
#include "design/tokens/ODColor.h"

#include <QPainter>

namespace kestrov {

ODDualBar::ODDualBar(QWidget* parent)
    : ODDualBar(Value(), parent)
{
}

ODDualBar::ODDualBar(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(barHeight));
}

QSize ODDualBar::sizeHint() const
{
    return QSize(120, int(barHeight));
}

void ODDualBar::paintComponent(QPainter& painter, const QRectF& box) const
{
    paint(painter, box, m_value);
}

void ODDualBar::paint(QPainter& painter, const QRectF& box, const Value& value)
{
    const qreal width = std::max<qreal>(0, (box.width() - spacing) / 2);
    const QRectF read(box.left(), box.top(), width, barHeight);
    const QRectF write(box.left() + width + spacing, box.top(), width, barHeight);
    // Both tracks are the dimmed track: a track in the fill's own colours would make an idle disk look busy.
    const QColor dimmed = ODColor::withOpacity(ODColor::track, 0.5);
    ODBar::paint(painter, read, ODBar::shownFraction(value.readFraction), ODColor::teal, dimmed);
    ODBar::paint(painter, write, ODBar::shownFraction(value.writeFraction), ODColor::purple, dimmed);
}

} // namespace kestrov
