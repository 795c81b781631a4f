#pragma once

#include "design/components/ODKPITile.h"

#include <QList>
#include <QWidget>

namespace kestrov {

class FillGridLayout;

// Headline figures as glass tiles in equal columns of at least 150 pixels, 12 apart, flowing left to right and
// then down; each tile keeps its own height at the top of its cell. No tiles take no room.
class ODKPIRow : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal minimumTileWidth = 150;
    static constexpr qreal spacing = 12;

    explicit ODKPIRow(QList<ODKPITile> tiles = {}, QWidget* parent = nullptr);

    const QList<ODKPITile>& tiles() const { return m_tiles; }
    // Shows `tiles` in order; tile views are kept and given their new values.
    void setTiles(QList<ODKPITile> tiles);
    QList<ODKPITileView*> tileViews() const { return m_views; }
    // How every tile's bar moves to a new share; the first shares stand at once.
    void setMotion(const Motion& motion);

private:
    FillGridLayout* m_grid;
    Motion m_motion;
    QList<ODKPITile> m_tiles;
    QList<ODKPITileView*> m_views;
};

} // namespace kestrov
