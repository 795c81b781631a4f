#pragma once

#include "design/components/ODRunStatCell.h"
#include "design/paint/ODValueView.h"

#include <QList>
#include <QWidget>

namespace kestrov {

class FillGridLayout;

// One cell of a stat grid on its own glass: the small tracked label over the figure, which shrinks to 70 % before
// it is cut.
class ODRunStatCellView : public ODValueView<ODRunStatCell> {
    Q_OBJECT

public:
    explicit ODRunStatCellView(ODRunStatCell cell, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

// Labelled figures in as many equal columns of at least 96 pixels (or the width given) as fit, 10 apart, row by
// row.
class ODRunStatsGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal minimumCellWidth = 96;
    static constexpr qreal spacing = 10;

    explicit ODRunStatsGrid(QWidget* parent = nullptr);
    explicit ODRunStatsGrid(qreal minimumWidth, QWidget* parent = nullptr);

    const QList<ODRunStatCell>& cells() const { return m_cells; }
    // Shows `cells`; cells already shown are updated in place.
    void setCells(QList<ODRunStatCell> cells);
    const QList<ODRunStatCellView*>& views() const { return m_views; }

private:
    FillGridLayout* m_grid;
    QList<ODRunStatCell> m_cells;
    QList<ODRunStatCellView*> m_views;
};

} // namespace kestrov
