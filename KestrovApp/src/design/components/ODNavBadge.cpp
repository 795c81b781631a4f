#include "design/components/ODNavBadge.h"

#include "design/components/ODTag.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QPainter>

namespace kestrov {

namespace {

QFont badgeFont()
{
    return ODFont::mono(9);
}

} // namespace

ODNavBadge::ODNavBadge(QWidget* parent)
    : ODNavBadge(Value(), parent)
{
}

ODNavBadge::ODNavBadge(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    valueChanged();
}

QSize ODNavBadge::sizeHint() const
{
    return size(m_value.text);
}

QSize ODNavBadge::size(const QString& text)
{
    return ODTag::capsuleSize(text, badgeFont(), 7, 1);
}

void ODNavBadge::paint(QPainter& painter, const QRectF& box, const Value& value)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousShape::capsule(box), ODColor::withOpacity(value.tint, 0.12));
    painter.setFont(badgeFont());
    painter.setPen(value.tint);
    painter.drawText(box, Qt::AlignCenter, value.text);
    painter.restore();
}

void ODNavBadge::valueChanged()
{
    setFixedSize(sizeHint());
}

void ODNavBadge::paintComponent(QPainter& painter, const QRectF& box) const
{
    paint(painter, box, m_value);
}

} // namespace kestrov
