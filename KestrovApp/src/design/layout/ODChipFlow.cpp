#include "design/layout/ODChipFlow.h"

#include "design/layout/ODFillGridLayout.h"

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

// The one wrapping rule of both passes: each child's top-leading corner, relative to the first line's start,
// for lines `maxWidth` wide; and the height of all lines.
struct Flow {
    QList<QPointF> origins;
    QList<QSizeF> sizes;
    qreal height = 0;
};

Flow flow(const QList<LayoutChild>& children, qreal maxWidth, qreal spacing, qreal lineSpacing)
{
    Flow result;
    qreal x = 0;
    qreal y = 0;
    qreal lineHeight = 0;
    for (const LayoutChild& child : children) {
        const QSizeF size = child(ProposedSize::unspecified());
        if (x > 0 && x + size.width() > maxWidth) {
            y += lineHeight + lineSpacing;
            x = 0;
            lineHeight = 0;
        }
        result.origins.append(QPointF(x, y));
        result.sizes.append(size);
        x += size.width() + spacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    result.height = y + lineHeight;
    return result;
}

} // namespace

QSizeF ODChipFlow::sizeThatFits(const ProposedSize& proposal, const QList<LayoutChild>& children) const
{
    const qreal maxWidth = proposedWidthOr10(proposal);
    if (!(std::isfinite(maxWidth) && maxWidth > 0))
        return naturalRowSize(children, spacing);
    return {maxWidth, flow(children, maxWidth, spacing, lineSpacing).height};
}

QList<LayoutPlacement> ODChipFlow::placeSubviews(const QRectF& bounds, const QList<LayoutChild>& children) const
{
    const Flow lines = flow(children, bounds.width(), spacing, lineSpacing);
    QList<LayoutPlacement> placements;
    placements.reserve(children.size());
    for (qsizetype i = 0; i < lines.origins.size(); ++i) {
        placements.append(
            {bounds.topLeft() + lines.origins[i], ProposedSize{lines.sizes[i].width(), lines.sizes[i].height()}});
    }
    return placements;
}

} // namespace kestrov
