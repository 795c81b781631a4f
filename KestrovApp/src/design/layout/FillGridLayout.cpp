#include "design/layout/FillGridLayout.h"

#include <algorithm>

namespace kestrov {

FillGridLayout::FillGridLayout(ODFillGridLayout grid, QWidget* parent)
    : GeometryLayout(parent)
    , m_grid(std::move(grid))
{
}

QSizeF FillGridLayout::fit(const ProposedSize& proposal, const QList<LayoutChild>& children) const
{
    return m_grid.sizeThatFits(proposal, children, m_cache);
}

QList<LayoutPlacement> FillGridLayout::place(const QRectF& bounds, const QList<LayoutChild>& children) const
{
    return m_grid.placeSubviews(bounds, children, m_cache);
}

QSizeF FillGridLayout::preferredSize(const QList<LayoutChild>& children) const
{
    if (children.isEmpty())
        return {0, 0};
    qsizetype columns = children.size();
    if (m_grid.maxColumns)
        columns = std::clamp<qsizetype>(*m_grid.maxColumns, 1, columns);
    const qreal width = qreal(columns) * m_grid.minWidth + qreal(columns - 1) * m_grid.spacing;
    return fit(ProposedSize{std::max<qreal>(width, 1), std::nullopt}, children);
}

void FillGridLayout::dropCaches()
{
    m_cache = {};
}

} // namespace kestrov
