#pragma once

#include "design/layout/LayoutProposal.h"

#include <QRectF>

namespace kestrov {

// One row whose children take fixed fractions of its width, so cards keep their proportions at any window width.
// Each child is offered its share and the whole row height; cards that fill their offer come out equally tall.
struct ODFrRow {
    // What a row without children answers: the proposed width (the cards' rows) or nothing at all (the lab
    // story's rows).
    enum class Empty { proposedWidth, zero };

    QList<qreal> fractions; // by position; a missing one counts 1
    qreal spacing = 0;
    Empty empty = Empty::proposedWidth;

    // The widths of `count` children in a row `total` wide.
    QList<qreal> widths(qreal total, qsizetype count) const;

    QSizeF sizeThatFits(const ProposedSize& proposal, const QList<LayoutChild>& children) const;
    QList<LayoutPlacement> placeSubviews(const QRectF& bounds, const QList<LayoutChild>& children) const;
};

} // namespace kestrov
