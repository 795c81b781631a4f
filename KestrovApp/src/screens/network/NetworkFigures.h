#pragma once

#include "model/NetworkSummary.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrov {

// The network screen's choice of summary and the sizes of its parts.
namespace NetworkFigures {

// A host counts as a threat on the map from this score on.
inline constexpr double threatFrom = 0.3;

// The first summary of the chosen server; else the first summary; none without summaries. The choice stays when
// its summary is missing for a while.
std::optional<NetworkSummary> activeSummary(const QList<NetworkSummary>& summaries,
                                            const std::optional<QString>& selectedServerName);

// The server names of the key bar's chips, in the snapshot's order.
QStringList serverNames(const QList<NetworkSummary>& summaries);
// The chip that is on: the chosen server, else the first summary's; none without summaries.
std::optional<QString> keySelection(const QList<NetworkSummary>& summaries,
                                    const std::optional<QString>& selectedServerName);
// Chips from two servers on; below that the key bar shows its hint.
inline bool keyShowsChips(qsizetype servers)
{
    return servers >= 2;
}
inline constexpr char keyHint[] = "threat-sorted radial · high risk orbits inward · click a node to inspect";

struct Sizes {
    qreal bandHeight = 0; // the band of cards under the map
    qreal cardHeight = 0; // each card in that band
    qreal inspectorWidth = 0;
    bool operator==(const Sizes&) const = default;
};

// From the area under the top bar: the band 0.17 of its height within 132...186, the cards 26 less (at least 60),
// the inspector 0.26 of its width within 300...384. A length that is no positive number gives the largest sizes.
Sizes sizes(QSizeF area);

} // namespace NetworkFigures

} // namespace kestrov
