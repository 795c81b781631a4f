#pragma once

#include "design/layout/GeometryLayout.h"
#include "design/layout/ODFrRow.h"

namespace kestrov {

// The fraction row as a QLayout: each card takes its fraction of the width and the whole row height.
class FractionRowLayout : public GeometryLayout {
    Q_OBJECT

public:
    explicit FractionRowLayout(ODFrRow row, QWidget* parent = nullptr);

protected:
    QSizeF fit(const ProposedSize& proposal, const QList<LayoutChild>& children) const override;
    QList<LayoutPlacement> place(const QRectF& bounds, const QList<LayoutChild>& children) const override;
    // The children side by side at their own sizes.
    QSizeF preferredSize(const QList<LayoutChild>& children) const override;
    // The children's minimum widths side by side.
    QSizeF smallestSize(const QList<QLayoutItem*>& visible) const override;

private:
    ODFrRow m_row;
};

} // namespace kestrov
