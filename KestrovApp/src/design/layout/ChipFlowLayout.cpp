#include "design/layout/ChipFlowLayout.h"

#include "design/layout/ODFillGridLayout.h"

namespace kestrov {

ChipFlowLayout::ChipFlowLayout(ODChipFlow flow, QWidget* parent)
    : GeometryLayout(parent)
    , m_flow(flow)
{
}

QSizeF ChipFlowLayout::fit(const ProposedSize& proposal, const QList<LayoutChild>& children) const
{
    return m_flow.sizeThatFits(proposal, children);
}

QList<LayoutPlacement> ChipFlowLayout::place(const QRectF& bounds, const QList<LayoutChild>& children) const
{
    return m_flow.placeSubviews(bounds, children);
}

QSizeF ChipFlowLayout::preferredSize(const QList<LayoutChild>& children) const
{
    return naturalRowSize(children, m_flow.spacing);
}

} // namespace kestrov
