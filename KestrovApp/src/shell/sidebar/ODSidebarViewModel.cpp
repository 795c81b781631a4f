#include "shell/sidebar/ODSidebarViewModel.h"

#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"
#include "insight/ServerReach.h"
#include "stage/ODNavCatalog.h"
#include "stage/RedesignSections.h"
#include "text/NumberText.h"

namespace kestrov {

namespace {

// Whether the card names a server no pass has read: offline, or not reported yet.
bool namesUnreadServer(const ODSidebarStoreFacts& facts, const AppSnapshot& snapshot)
{
    return facts.mode != TelemetryMode::demo
        && ODSidebarViewModel::namedServerReach(facts, snapshot).value_or(ServerReach::read) != ServerReach::read;
}

QColor statusDotFor(const ODSidebarStoreFacts& facts, const AppSnapshot& snapshot)
{
    if (facts.mode == TelemetryMode::demo)
        return ODColor::amber;
    if (namesUnreadServer(facts, snapshot))
        return ODColor::red;
    return ODSidebarViewModel::anyConnected(snapshot) ? ODColor::green : ODColor::red;
}

QString modeTextFor(const ODSidebarStoreFacts& facts, const AppSnapshot& snapshot)
{
    if (facts.mode == TelemetryMode::demo)
        return QStringLiteral("demo");
    if (const std::optional<ServerReach> reach = ODSidebarViewModel::namedServerReach(facts, snapshot))
        return ServerReaches::word(*reach).value_or(QStringLiteral("live"));
    return QStringLiteral("live");
}

QList<ODSidebarRow> rowsFor(const AppSnapshot& snapshot, AppSection section)
{
    // The badges read only the snapshot; the history plays no part in them.
    const ODStageContext context{snapshot, {}};
    QList<ODSidebarRow> rows;
    for (const AppSection offered : RedesignSections::visible()) {
        rows.append({offered, title(offered), AppSections::icon(offered), ODNavCatalog::dotColor(offered),
                     ODNavCatalog::badge(offered, context), offered == section});
    }
    return rows;
}

QString agentLineFor(const AppSnapshot& snapshot)
{
    const QString version
        = snapshot.agentStatuses.isEmpty() ? ODFmt::dash.toString() : snapshot.agentStatuses.first().version;
    return QStringLiteral("agent %1 · %2s interval").arg(version, ODSidebarViewModel::agentInterval(snapshot));
}

QString userLineFor(const ODSidebarStoreFacts& facts)
{
    const QString role = facts.viewerRole == ViewerRole::admin ? QStringLiteral("admin") : QStringLiteral("user");
    return facts.monitorUsername + QStringLiteral(" · ") + role;
}

} // namespace

ODSidebarViewModel
ODSidebarViewModel::make(const ODSidebarStoreFacts& facts, const AppSnapshot& snapshot, AppSection section)
{
    return {
        .statusDot = statusDotFor(facts, snapshot),
        .serverName = serverNameOf(facts, snapshot),
        .modeText = modeTextFor(facts, snapshot),
        // Nothing of an unread server dates from the pass, and the room goes to its name beside the longer word.
        .clock = namesUnreadServer(facts, snapshot) ? QString() : ODFmt::clock(snapshot.timestamp),
        .rows = rowsFor(snapshot, section),
        .agentLine = agentLineFor(snapshot),
        .userLine = userLineFor(facts),
    };
}

QString ODSidebarViewModel::serverNameOf(const ODSidebarStoreFacts& facts, const AppSnapshot& snapshot)
{
    if (facts.activeServer)
        return facts.activeServer->name;
    if (!snapshot.servers.isEmpty())
        return snapshot.servers.first().name;
    return QStringLiteral("no server");
}

std::optional<ServerReach> ODSidebarViewModel::namedServerReach(const ODSidebarStoreFacts& facts,
                                                                const AppSnapshot& snapshot)
{
    if (facts.activeServer)
        return ServerReaches::of(snapshot, facts.activeServer->id, facts.activeServer->name);
    if (!snapshot.servers.isEmpty())
        return ServerReaches::of(snapshot, snapshot.servers.first().id, snapshot.servers.first().name);
    return std::nullopt;
}

bool ODSidebarViewModel::anyConnected(const AppSnapshot& snapshot)
{
    return std::ranges::any_of(
        snapshot.servers, [](const ServerSummary& server) { return server.state == ServerConnectionState::connected; });
}

QString ODSidebarViewModel::agentInterval(const AppSnapshot& snapshot)
{
    if (snapshot.agentStatuses.isEmpty() || !snapshot.agentStatuses.first().intervalSeconds)
        return ODFmt::dash.toString();
    return fixedDecimalText(*snapshot.agentStatuses.first().intervalSeconds, 1);
}

} // namespace kestrov
