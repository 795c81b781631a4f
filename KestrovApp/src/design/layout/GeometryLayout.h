#pragma once

#include "design/layout/LayoutProposal.h"

#include <QLayout>
#include <QList>

namespace kestrov {

// A QLayout over one of the design's pure layouts: it hands the pure layout its visible items as children that
// answer proposals with their Qt size constraints, and puts each item where the layout places it. Height follows
// width (heightForWidth), so these layouts also work inside a resizable QScrollArea. Margins start at 0.
class GeometryLayout : public QLayout {
    Q_OBJECT

public:
    explicit GeometryLayout(QWidget* parent = nullptr);
    ~GeometryLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

    // The size a Qt item takes for a proposal: a proposed length within its minimum and maximum, its size hint
    // for an open one, and the height for its width when it has one.
    static QSizeF measure(const QLayoutItem& item, const ProposedSize& proposal);

protected:
    // The visible items, as the pure layouts see them.
    QList<LayoutChild> children() const;

    virtual QSizeF fit(const ProposedSize& proposal, const QList<LayoutChild>& children) const = 0;
    virtual QList<LayoutPlacement> place(const QRectF& bounds, const QList<LayoutChild>& children) const = 0;
    // Without margins.
    virtual QSizeF preferredSize(const QList<LayoutChild>& children) const = 0;
    virtual QSizeF smallestSize(const QList<QLayoutItem*>& visible) const;
    // Called whenever the items or their sizes change.
    virtual void dropCaches() { }

    QList<QLayoutItem*> visibleItems() const;

private:
    QSize withMargins(QSizeF size) const;

    QList<QLayoutItem*> m_items;
    mutable int m_heightForWidthWidth = -1;
    mutable int m_heightForWidthHeight = 0;
};

} // namespace kestrov
