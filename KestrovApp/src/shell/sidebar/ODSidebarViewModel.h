#pragma once

#include "design/components/ODNavBadge.h"
#include "insight/ServerReach.h"
#include "model/AppSnapshot.h"
#include "servers/ServerConfig.h"
#include "stage/AppSection.h"
#include "store/TelemetryMode.h"
#include "store/ViewerRole.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// What the sidebar reads of the store.
struct ODSidebarStoreFacts {
    std::optional<ServerConfig> activeServer;
    TelemetryMode mode = TelemetryMode::ssh;
    QString monitorUsername;
    ViewerRole viewerRole = ViewerRole::user;

    bool operator==(const ODSidebarStoreFacts&) const = default;
};

// One navigation row.
struct ODSidebarRow {
    AppSection section = AppSection::dashboard;
    QString title;
    QString icon;
    QColor tint;
    std::optional<ODNavBadgeValue> badge;
    bool selected = false;

    bool operator==(const ODSidebarRow&) const = default;
};

// Everything the sidebar shows, derived afresh from the store, the visible snapshot and the shown section.
struct ODSidebarViewModel {
    QColor statusDot;
    QString serverName;
    QString modeText;
    QString clock;
    QList<ODSidebarRow> rows;
    QString agentLine;
    QString userLine;

    bool operator==(const ODSidebarViewModel&) const = default;

    static ODSidebarViewModel make(const ODSidebarStoreFacts& facts, const AppSnapshot& snapshot, AppSection section);

    // The active server record's name (empty included), else the snapshot's first server, else "no server".
    static QString serverNameOf(const ODSidebarStoreFacts& facts, const AppSnapshot& snapshot);
    // Whether a pass read the server the card names, is offline or has not reached it yet; none without a server.
    // The card says "offline", or "waiting" until a pass first reports the server, in place of "live", with the red
    // dot and without the snapshot's time, for a server it cannot read.
    static std::optional<ServerReach> namedServerReach(const ODSidebarStoreFacts& facts, const AppSnapshot& snapshot);
    // Whether a server of the snapshot is connected; degraded, offline and demo servers are not.
    static bool anyConnected(const AppSnapshot& snapshot);
    // The first agent status's sampling interval with one decimal ("2.0"), else "—".
    static QString agentInterval(const AppSnapshot& snapshot);
};

} // namespace kestrov
