#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>

#include <functional>
#include <optional>

namespace kestrov {

// The size a layout offers a child, one dimension at a time: a length (possibly infinite), or nothing when the
// layout leaves that dimension to the child ("what would you like?").
struct ProposedSize {
    std::optional<qreal> width;
    std::optional<qreal> height;

    static ProposedSize unspecified() { return {}; }
    bool operator==(const ProposedSize&) const = default;
};

// One child as the layout geometry sees it: the size it takes when offered a proposal.
using LayoutChild = std::function<QSizeF(const ProposedSize&)>;

// Where a layout puts a child: its top-leading corner and the size it offers it there.
struct LayoutPlacement {
    QPointF origin;
    ProposedSize proposal;
    bool operator==(const LayoutPlacement&) const = default;
};

// The width a layout works with for a proposal: open widths count as 10, the usual stand-in for an unspecified
// dimension.
inline qreal proposedWidthOr10(const ProposedSize& proposal)
{
    return proposal.width.value_or(10.0);
}

} // namespace kestrov
