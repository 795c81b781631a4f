#pragma once

#include "design/layout/GeometryLayout.h"
#include "design/layout/ODChipFlow.h"

namespace kestrov {

// The chip flow as a QLayout: chips at their natural sizes, wrapping at the right edge.
class ChipFlowLayout : public GeometryLayout {
    Q_OBJECT

public:
    explicit ChipFlowLayout(ODChipFlow flow, QWidget* parent = nullptr);

protected:
    QSizeF fit(const ProposedSize& proposal, const QList<LayoutChild>& children) const override;
    QList<LayoutPlacement> place(const QRectF& bounds, const QList<LayoutChild>& children) const override;
    // All chips on one line.
    QSizeF preferredSize(const QList<LayoutChild>& children) const override;

private:
    ODChipFlow m_flow;
};

} // namespace kestrov
