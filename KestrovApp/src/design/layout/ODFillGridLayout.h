#pragma once

#include "design/layout/LayoutProposal.h"

#include <QRectF>

#include <limits>
#include <optional>

namespace kestrov {

// Cuts the offered width into as many equal columns as fit at `minWidth` (optionally at most `maxColumns`) and
// fills them row by row; every cell of a row is as tall as the row's tallest child.
struct ODFillGridLayout {
    qreal minWidth = 0;
    qreal spacing = 0;
    std::optional<int> maxColumns;

    struct Metrics {
        int columns = 1;
        qreal itemWidth = 0;
        QList<qreal> rowHeights; // top to bottom
        bool operator==(const Metrics&) const = default;
    };

    // The metrics of one width, so that sizing and placing measure each child once per width. Empty after any
    // change of the children.
    struct MetricsCache {
        qreal width = std::numeric_limits<qreal>::quiet_NaN();
        std::optional<Metrics> value;
    };

    int columnCount(qreal width, qsizetype itemCount) const;
    Metrics metrics(qreal width, const QList<LayoutChild>& children) const;

    QSizeF sizeThatFits(const ProposedSize& proposal, const QList<LayoutChild>& children, MetricsCache& cache) const;
    QList<LayoutPlacement>
    placeSubviews(const QRectF& bounds, const QList<LayoutChild>& children, MetricsCache& cache) const;

private:
    const Metrics& cachedMetrics(qreal width, const QList<LayoutChild>& children, MetricsCache& cache) const;
};

// Children side by side, each at its natural size (measured with no proposal), `spacing` apart: the answer of
// the fill grid and the chip flow when the offered width is infinite, zero or negative.
QSizeF naturalRowSize(const QList<LayoutChild>& children, qreal spacing);

} // namespace kestrov
