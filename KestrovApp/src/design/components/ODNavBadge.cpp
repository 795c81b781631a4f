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
    return ODTag::capsuleSize(m_value.text, badgeFont(), 7, 1);
}

void ODNavBadge::valueChanged()
{
    setFixedSize(sizeHint());
}

void ODNavBadge::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousShape::capsule(box), ODColor::withOpacity(m_value.tint, 0.12));
    painter.setFont(badgeFont());
    painter.setPen(m_value.tint);
    painter.drawText(box, Qt::AlignCenter, m_value.text);
    painter.restore();
}

} // namespace kestrov
