#pragma once

#include "model/NetworkConnectionStat.h"
#include "model/SSHAuthEvent.h"
#include "screens/network/ODNMFirstAppearance.h"
#include "screens/network/ODNMHost.h"
#include "screens/network/ODNMLabelPlacement.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QSizeF>

#include <optional>

namespace kestrov {

// The map's ellipse in a canvas: its centre and radii, never more than 1.75 times wider than high or the reverse.
struct ODNMFieldGeometry {
    QPointF center;
    qreal radiusX = 0;
    qreal radiusY = 0;
    bool operator==(const ODNMFieldGeometry&) const = default;
};

// One host placed on the map before its entrance.
struct ODNMHostBase {
    ODNMHost host;
    QPointF restPoint; // where it settles
    QPointF spawnPoint; // where a new host's entrance starts, outside the ellipse
    qreal baseRadius = 0; // of its node, at most 15
    QColor color;
    double angle = 0; // radians
    std::optional<ODNMNodeLabel> label;
    bool operator==(const ODNMHostBase&) const = default;
};

// What depends only on the canvas size and the summary, kept between frames.
struct ODNMBaseLayout {
    QPointF center;
    qreal radiusX = 0;
    qreal radiusY = 0;
    QList<ODNMHostBase> hosts; // in host order
    bool operator==(const ODNMBaseLayout&) const = default;
};

// One host as drawn in a frame.
struct ODNMNode {
    QString id;
    ODNMHost host;
    QPointF point;
    qreal baseRadius = 0;
    double score = 0;
    QColor color;
    double angle = 0;
    double alpha = 1; // entrance opacity, at most 1; at 0 or below the node is not drawn
    bool isInbound = false;
    bool hasProcess = false; // some socket has a process name
    bool isAttacker = false; // the host has sign-in sources
    std::optional<ODNMNodeLabel> label;
    bool operator==(const ODNMNode&) const = default;
};

// The whole radar of one frame.
struct ODNMMapLayout {
    QPointF center;
    qreal radiusX = 0;
    qreal radiusY = 0;
    QList<ODNMNode> nodes; // in host order
    bool operator==(const ODNMMapLayout&) const = default;
};

// How long a new host takes to fly in, and how fast it becomes opaque.
inline constexpr double odnmEntranceSeconds = 1.1;

ODNMFieldGeometry odnmFieldGeometry(QSizeF size);

// Hosts around the centre by the golden angle, pulled inward by their score; node radii from score, process,
// sign-in attempts and sockets; every host labelled up to 16 hosts, else the 12 riskiest, clear of the ring
// captions and the chrome's obstacles.
ODNMBaseLayout odnmComputeBaseLayout(QSizeF size,
                                     const QList<NetworkConnectionStat>& connections,
                                     const QList<SSHAuthEvent>& sshEvents,
                                     const ODNMChrome& chrome);

// The host indices that get a label: all of them up to 16 hosts, else the 12 of the highest score (a stable
// sort, so equal scores go to the earlier host).
QList<qsizetype> odnmLabelledHosts(const QList<ODNMHost>& hosts);

// The country code, "ssh ×<attempts>", the process or socket count, joined by " · ", then " ▼" for an inbound
// host or " ▲".
QString odnmNodeSubtitle(const ODNMHost& host);

// When the host appeared: the earliest first-seen time of its sockets, or none (drawn at rest at once) for a host
// with sign-in sources, without sockets, or with a socket that is unknown or was there from the start.
std::optional<QDateTime> odnmHostBirth(const ODNMHost& host, const ODNMFirstAppearance& firstAppearance);

// The frame's nodes: a host born less than 1.1 s ago flies in from its spawn point (a cubic ease-out) and fades
// in at 1.6 per second; a birth after `now` leaves it transparent.
ODNMMapLayout
odnmApplyEntrance(const ODNMBaseLayout& base, const ODNMFirstAppearance& firstAppearance, const QDateTime& now);

} // namespace kestrov
