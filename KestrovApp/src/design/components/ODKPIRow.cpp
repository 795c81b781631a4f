#include "design/components/ODKPIRow.h"

#include "design/layout/FillGridLayout.h"

namespace kestrov {

ODKPIRow::ODKPIRow(QList<ODKPITile> tiles, QWidget* parent)
    : QWidget(parent)
    , m_grid(new FillGridLayout(ODFillGridLayout{minimumTileWidth, spacing, {}}, this))
{
    // Not a fixed height: a box layout would hold a fixed one to the height of a single row of tiles.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setTiles(std::move(tiles));
}

void ODKPIRow::setTiles(QList<ODKPITile> tiles)
{
    m_tiles = std::move(tiles);
    while (m_views.size() > m_tiles.size())
        delete m_views.takeLast();
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        if (i < m_views.size()) {
            m_views[i]->setValue(m_tiles[i]);
            continue;
        }
        m_views.append(new ODKPITileView(m_tiles[i], this));
        m_views.back()->setMotion(m_motion);
        m_grid->addWidget(m_views.back());
    }
}

void ODKPIRow::setMotion(const Motion& motion)
{
    m_motion = motion;
    for (ODKPITileView* view : m_views)
        view->setMotion(motion);
}

} // namespace kestrov
