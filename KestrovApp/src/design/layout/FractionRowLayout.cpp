#include "design/layout/FractionRowLayout.h"

#include "design/layout/ODFillGridLayout.h"

namespace kestrov {

FractionRowLayout::FractionRowLayout(ODFrRow row, QWidget* parent)
    : GeometryLayout(parent)
    , m_row(std::move(row))
{
}

QSizeF FractionRowLayout::fit(const ProposedSize& proposal, const QList<LayoutChild>& children) const
{
    return m_row.sizeThatFits(proposal, children);
}

QList<LayoutPlacement> FractionRowLayout::place(const QRectF& bounds, const QList<LayoutChild>& children) const
{
    return m_row.placeSubviews(bounds, children);
}

QSizeF FractionRowLayout::preferredSize(const QList<LayoutChild>& children) const
{
    if (children.isEmpty())
        return {0, 0};
    return naturalRowSize(children, m_row.spacing);
}

QSizeF FractionRowLayout::smallestSize(const QList<QLayoutItem*>& visible) const
{
    if (visible.isEmpty())
        return {0, 0};
    qreal width = m_row.spacing * qreal(visible.size() - 1);
    for (const QLayoutItem* item : visible)
        width += item->minimumSize().width();
    return {width, 0};
}

} // namespace kestrov
