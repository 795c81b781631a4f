#pragma once

#include "model/AppSnapshot.h"
#include "model/NetworkSummary.h"
#include "screens/network/ODNMMapLayout.h"

#include <QDateTime>
#include <QPointF>
#include <QString>

#include <optional>

namespace kestrov {

// The seconds of a moment since 1 January 2001, 00:00 UTC: the map's frame time, which every motion reads.
double odnmFrameTime(const QDateTime& moment);

// The node nearest to the point among those closer than their base radius plus 9; the earlier one on equal
// distances; none when none is that close. Faint nodes count too.
std::optional<ODNMNode> odnmHitTest(QPointF point, const QList<ODNMNode>& nodes);

struct ODNMTooltipContent {
    QString title;
    QString sub;
    bool operator==(const ODNMTooltipContent&) const = default;
};

// The address, then the network (else the country, else "unknown network"), the country, the sockets, the
// sign-in sources by attempts and the score, joined by " · ".
ODNMTooltipContent odnmTooltipContent(const ODNMNode& node);

// Where the tooltip's top-left corner goes for a pointer at `pointer` over a canvas `width` wide: right of and
// above the pointer, its left edge at most width − 240 and its top at least 8.
QPointF odnmTooltipOrigin(QPointF pointer, qreal width);

// The hub's sub line: the server's address and its GPUs ("203.0.113.7 · 8× A100-SXM4-80GB", "2 GPU models" on a
// mixed server), either alone, or empty.
QString odnmHubSubtitle(const AppSnapshot& snapshot, const NetworkSummary& summary);

// The particles along a host's edge: twice the score rounded (halves away from zero) plus the sockets, at most 5.
int odnmParticleCount(double score, qsizetype sockets);

// The edge's under-stroke: 1.6 wide from a score of 0.3 on, else 1.
qreal odnmEdgeWidth(double score);

// Whether a round node wobbles and glows brighter: from a score of 0.5 on.
bool odnmWobbles(double score);

// The node's drawn radius at frame time t: an attacker beats while its latest meteor is under 1.6 s old, a
// round node of score 0.5 or more wobbles, and a highlighted node is 1.3 times larger.
qreal odnmDrawnRadius(const ODNMNode& node, double t, std::optional<double> latestMeteorAge, bool highlighted);

// One meteor at an age: a streak from its attacker towards the hub for 0.7 s, then a ring spreading from the hub
// for 0.85 s; nothing before it starts, after it ends, or for a streak without a start.
struct ODNMMeteorFrame {
    enum class Kind { none, streak, ring };
    Kind kind = Kind::none;
    QPointF tail;
    QPointF head;
    qreal ringRadius = 0;
    qreal ringOpacity = 0;
    bool operator==(const ODNMMeteorFrame&) const = default;
};
ODNMMeteorFrame odnmMeteorFrame(double age, std::optional<QPointF> start, QPointF center);

} // namespace kestrov
