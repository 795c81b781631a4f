#pragma once

#include "design/layout/GeometryLayout.h"
#include "design/layout/ODFillGridLayout.h"

namespace kestrov {

// The fill grid as a QLayout: cards added in order fill equal columns of at least `minWidth`.
class FillGridLayout : public GeometryLayout {
    Q_OBJECT

public:
    explicit FillGridLayout(ODFillGridLayout grid, QWidget* parent = nullptr);

    const ODFillGridLayout& grid() const { return m_grid; }

protected:
    QSizeF fit(const ProposedSize& proposal, const QList<LayoutChild>& children) const override;
    QList<LayoutPlacement> place(const QRectF& bounds, const QList<LayoutChild>& children) const override;
    // Every card in one row at the minimum width (as many as the column cap allows).
    QSizeF preferredSize(const QList<LayoutChild>& children) const override;
    void dropCaches() override;

private:
    ODFillGridLayout m_grid;
    mutable ODFillGridLayout::MetricsCache m_cache;
};

} // namespace kestrov
