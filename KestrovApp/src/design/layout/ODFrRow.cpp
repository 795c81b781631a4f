#include "design/layout/ODFrRow.h"

#include "design/layout/ODFillGridLayout.h"

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

qreal rowHeight(const QList<qreal>& widths, const QList<LayoutChild>& children)
{
    qreal height = 0;
    for (qsizetype i = 0; i < children.size(); ++i)
        height = std::max(height, children[i](ProposedSize{widths[i], std::nullopt}).height());
    return height;
}

} // namespace

QList<qreal> ODFrRow::widths(qreal total, qsizetype count) const
{
    if (count < 1)
        return {};
    QList<qreal> shares;
    shares.reserve(count);
    qreal sum = 0;
    for (qsizetype i = 0; i < count; ++i) {
        // A fraction that is no finite number takes no share rather than spoiling every width.
        const qreal f = i < fractions.size() ? (std::isfinite(fractions[i]) ? fractions[i] : 0) : 1.0;
        shares.append(f);
        sum += f;
    }
    if (sum <= 0.001)
        sum = 0.001;
    qreal available = total - spacing * qreal(count - 1);
    if (std::isnan(available) || available < 0)
        available = 0;
    for (qreal& share : shares)
        share = available * share / sum;
    return shares;
}

QSizeF ODFrRow::sizeThatFits(const ProposedSize& proposal, const QList<LayoutChild>& children) const
{
    if (children.isEmpty() && empty == Empty::zero)
        return {0, 0};
    const qreal width = proposedWidthOr10(proposal);
    if (std::isfinite(width) && width > 0)
        return {width, rowHeight(widths(width, children.size()), children)};
    return naturalRowSize(children, spacing);
}

QList<LayoutPlacement> ODFrRow::placeSubviews(const QRectF& bounds, const QList<LayoutChild>& children) const
{
    const QList<qreal> w = widths(bounds.width(), children.size());
    QList<LayoutPlacement> placements;
    placements.reserve(children.size());
    qreal x = bounds.left();
    for (qreal width : w) {
        placements.append({QPointF(x, bounds.top()), ProposedSize{width, bounds.height()}});
        x += width + spacing;
    }
    return placements;
}

} // namespace kestrov
