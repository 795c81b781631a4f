#pragma once

#include "design/controls/ODControl.h"
#include "design/controls/ODTilePressStyle.h"
#include "screens/runs/RunsFigures.h"

namespace kestrov {

// One run of the runs grid as a card that is one button: its name and status badge, the description line, its
// loss or utilisation sparkline (or what it waits for), its key figures and a thin bar of its GPU utilisation in the
// status colour. Tab reaches it and Space opens it, as a click anywhere on the rounded card does; while pressed it
// shrinks to 98.5 % and dims to 90 %. Everything it draws comes worked out in its figures.
class ODRunTile : public ODControl {
    Q_OBJECT

public:
    static constexpr qreal radius = 16;
    static constexpr qreal padding = 15;
    static constexpr qreal sparklineHeight = 52;
    static constexpr qreal barHeight = 3;

    explicit ODRunTile(QWidget* parent = nullptr);

    const ODRunTileFigures& figures() const { return m_figures; }
    void setFigures(const ODRunTileFigures& figures);
    double shownPress(qint64 now) const { return m_press.shown(now); }

    // The bar's track in the tile, and the tile's fixed height, from its fonts.
    QRectF barRect() const;
    static int tileHeight();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void followPress();
    void paintBody(QPainter& painter, const QRectF& box) const;

    ODRunTileFigures m_figures;
    ODTilePressStyle m_press;
};

} // namespace kestrov
