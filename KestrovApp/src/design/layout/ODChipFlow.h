#pragma once

#include "design/layout/LayoutProposal.h"

#include <QRectF>

namespace kestrov {

// Children left to right at their natural sizes, wrapping to a new line when the next one would pass the right
// edge. A child wider than the line starts its own line and runs past the edge. Keeps nothing between passes.
struct ODChipFlow {
    qreal spacing = 0; // between neighbours on a line
    qreal lineSpacing = 0; // between lines

    QSizeF sizeThatFits(const ProposedSize& proposal, const QList<LayoutChild>& children) const;
    QList<LayoutPlacement> placeSubviews(const QRectF& bounds, const QList<LayoutChild>& children) const;
};

} // namespace kestrov
