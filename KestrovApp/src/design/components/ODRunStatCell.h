#pragma once

#include <QColor>
#include <QString>

namespace kestrov {

// One labelled figure of a run's stat row or grid: the upper-case label (also the cell's identity in its row), the
// formatted figure and the figure's colour. The run tiles and sheet, the servers' stat grids and the usage cards show
// it.
struct ODRunStatCell {
    QString id;
    QString value;
    QColor color;

    bool operator==(const ODRunStatCell&) const = default;
};

} // namespace kestrov
