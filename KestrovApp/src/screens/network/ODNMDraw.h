#pragma once

#include "screens/network/ODNMLiveState.h"
#include "screens/network/ODNMMapLayout.h"

#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace kestrov {

// Paints one frame of the radar at frame time t (seconds, odnmFrameTime): backdrop, nebulae, stars, score rings
// and their captions, edges with dashes and particles, nodes, meteors and the hub with the server's name. Nodes
// of alpha 0.02 or less are not drawn.
void odnmDraw(QPainter& painter,
              QSizeF size,
              const ODNMMapLayout& layout,
              const std::optional<QString>& hoverID,
              const std::optional<QString>& selectedID,
              const QList<ODNMMeteor>& meteors,
              const QString& serverLabel,
              const QString& sub,
              double t);

} // namespace kestrov
