#include "design/layout/ODFillGridLayout.h"

#include <algorithm>
#include <cmath>

namespace kestrov {

QSizeF naturalRowSize(const QList<LayoutChild>& children, qreal spacing)
{
    if (children.isEmpty())
        return {0, 0};
    qreal width = spacing * qreal(children.size() - 1);
    qreal height = 0;
    for (const LayoutChild& child : children) {
        const QSizeF natural = child(ProposedSize::unspecified());
        width += natural.width();
        height = std::max(height, natural.height());
    }
    return {width, height};
}

int ODFillGridLayout::columnCount(qreal width, qsizetype itemCount) const
{
    if (itemCount < 1)
        return 1;
    const int items = int(std::min<qsizetype>(itemCount, std::numeric_limits<int>::max()));
    if (!std::isfinite(width))
        return items;
    if (width <= 0)
        return 1;
    // A minimum width and spacing that leave no room per column (which callers never pass) count as one column.
    const qreal estimate = std::floor((width + spacing) / (minWidth + spacing));
    const int fit = !(minWidth + spacing > 0) || std::isnan(estimate) ? 1
        : estimate >= qreal(items)                                    ? items
                                                                      : int(estimate);
    if (maxColumns && *maxColumns <= 0)
        return 1;
    const int cap = maxColumns ? std::min(*maxColumns, items) : items;
    return std::max(1, std::min(cap, fit));
}

ODFillGridLayout::Metrics ODFillGridLayout::metrics(qreal width, const QList<LayoutChild>& children) const
{
    Metrics result;
    result.columns = columnCount(width, children.size());
    const qreal itemWidth = (width - spacing * qreal(result.columns - 1)) / qreal(result.columns);
    result.itemWidth = std::isnan(itemWidth) || itemWidth < 0 ? 0 : itemWidth;
    for (qsizetype first = 0; first < children.size(); first += result.columns) {
        qreal height = 0;
        const qsizetype end = std::min(children.size(), first + result.columns);
        for (qsizetype i = first; i < end; ++i)
            height = std::max(height, children[i](ProposedSize{result.itemWidth, std::nullopt}).height());
        result.rowHeights.append(height);
    }
    return result;
}

const ODFillGridLayout::Metrics&
ODFillGridLayout::cachedMetrics(qreal width, const QList<LayoutChild>& children, MetricsCache& cache) const
{
    if (!(cache.width == width && cache.value)) {
        cache.width = width;
        cache.value = metrics(width, children);
    }
    return *cache.value;
}

QSizeF ODFillGridLayout::sizeThatFits(const ProposedSize& proposal,
                                      const QList<LayoutChild>& children,
                                      MetricsCache& cache) const
{
    const qreal width = proposedWidthOr10(proposal);
    if (!(std::isfinite(width) && width > 0))
        return naturalRowSize(children, spacing);
    const Metrics& m = cachedMetrics(width, children, cache);
    if (m.rowHeights.isEmpty())
        return {width, 0};
    qreal height = spacing * qreal(m.rowHeights.size() - 1);
    for (qreal row : m.rowHeights)
        height += row;
    return {width, height};
}

QList<LayoutPlacement>
ODFillGridLayout::placeSubviews(const QRectF& bounds, const QList<LayoutChild>& children, MetricsCache& cache) const
{
    const Metrics& m = cachedMetrics(bounds.width(), children, cache);
    QList<LayoutPlacement> placements;
    placements.reserve(children.size());
    qreal y = bounds.top();
    for (qsizetype row = 0; row < m.rowHeights.size(); ++row) {
        const qreal height = m.rowHeights[row];
        for (int c = 0; c < m.columns; ++c) {
            if (row * m.columns + c >= children.size())
                break;
            placements.append(
                {QPointF(bounds.left() + c * (m.itemWidth + spacing), y), ProposedSize{m.itemWidth, height}});
        }
        y += height + spacing;
    }
    return placements;
}

} // namespace kestrov
