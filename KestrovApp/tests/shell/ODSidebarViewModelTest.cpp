// What the sidebar shows, from the store's facts, the visible snapshot and the shown section.
#include "shell/sidebar/ODSidebarViewModel.h"
#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"
#include "stage/RedesignSections.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

ServerConfig record(const QString& name)
{
    ServerConfig server;
    server.name = name;
    return server;
}

ServerSummary server(const QString& name, ServerConnectionState state)
{
    ServerSummary summary;
    summary.name = name;
    summary.state = state;
    return summary;
}

AppSnapshot snapshotOf(QList<ServerSummary> servers)
{
    AppSnapshot snapshot;
    snapshot.timestamp = QDateTime(QDate(2026, 3, 2), QTime(14, 30, 5), Qt::UTC);
    snapshot.servers = std::move(servers);
    return snapshot;
}

ODSidebarStoreFacts facts(std::optional<ServerConfig> active = {}, TelemetryMode mode = TelemetryMode::ssh)
{
    return {std::move(active), mode, u"ana"_s, ViewerRole::user};
}

AgentStatus agent(const QString& version, std::optional<double> interval)
{
    AgentStatus status;
    status.version = version;
    status.intervalSeconds = interval;
    return status;
}

} // namespace

TEST(ODSidebarViewModel, NoServerAndAnEmptySnapshotShowTheFallbacks)
{
    const ODSidebarViewModel model = ODSidebarViewModel::make(facts(), snapshotOf({}), AppSection::dashboard);
    EXPECT_EQ(model.serverName, u"no server"_s);
    EXPECT_EQ(model.modeText, u"live"_s);
    EXPECT_EQ(model.statusDot, ODColor::red);
    EXPECT_EQ(model.clock, ODFmt::clock(snapshotOf({}).timestamp));
    EXPECT_EQ(model.agentLine, u"agent — · —s interval"_s);
    EXPECT_EQ(model.userLine, u"ana · user"_s);
}

TEST(ODSidebarViewModel, TheServerNameComesFromTheActiveRecordElseTheSnapshot)
{
    const AppSnapshot twoServers = snapshotOf(
        {server(u"gpu-b"_s, ServerConnectionState::connected), server(u"gpu-a"_s, ServerConnectionState::offline)});
    EXPECT_EQ(ODSidebarViewModel::serverNameOf(facts(record(u"lab-main"_s)), twoServers), u"lab-main"_s);
    EXPECT_EQ(ODSidebarViewModel::serverNameOf(facts(record(QString())), twoServers), QString())
        << "an active record with an empty name is not replaced by the snapshot";
    EXPECT_EQ(ODSidebarViewModel::serverNameOf(facts(), twoServers), u"gpu-b"_s);
    EXPECT_EQ(ODSidebarViewModel::serverNameOf(facts(), snapshotOf({})), u"no server"_s);
}

TEST(ODSidebarViewModel, TheStatusDotIsAmberInDemoElseGreenOnlyWithAConnectedServer)
{
    using S = ServerConnectionState;
    struct Case {
        TelemetryMode mode;
        QList<S> states;
        QColor dot;
        QString modeText;
    };
    const QList<Case> cases{
        {TelemetryMode::demo, {S::connected}, ODColor::amber, u"demo"_s},
        {TelemetryMode::demo, {}, ODColor::amber, u"demo"_s},
        {TelemetryMode::demo, {S::offline}, ODColor::amber, u"demo"_s},
        {TelemetryMode::ssh, {S::connected, S::offline, S::degraded}, ODColor::green, u"live"_s},
        {TelemetryMode::ssh, {S::degraded, S::connected}, ODColor::green, u"live"_s},
        {TelemetryMode::ssh, {S::degraded, S::offline}, ODColor::red, u"live"_s},
        {TelemetryMode::ssh, {S::demo}, ODColor::red, u"live"_s},
        {TelemetryMode::ssh, {}, ODColor::red, u"live"_s},
        // The card names the first server: one no pass could read is neither live nor green, whatever the others.
        {TelemetryMode::ssh, {S::offline, S::connected, S::degraded}, ODColor::red, u"offline"_s},
        {TelemetryMode::ssh, {S::offline}, ODColor::red, u"offline"_s},
    };
    for (const Case& test : cases) {
        QList<ServerSummary> servers;
        for (const S state : test.states) {
            servers.append(server(u"gpu"_s, state));
            servers.back().id = QUuid::createUuid();
        }
        const ODSidebarViewModel model
            = ODSidebarViewModel::make(facts({}, test.mode), snapshotOf(servers), AppSection::dashboard);
        EXPECT_EQ(model.statusDot, test.dot) << int(test.mode) << " with " << servers.size() << " servers";
        EXPECT_EQ(model.modeText, test.modeText) << int(test.mode) << " with " << servers.size() << " servers";
    }
}

// The active record's own summary tells: read by a pass, offline, or not in the snapshot at all yet.
TEST(ODSidebarViewModel, TheActiveServerIsLiveOnlyWhenAPassReadIt)
{
    using S = ServerConnectionState;
    ServerConfig active = record(u"dead-box"_s);
    active.id = QUuid::createUuid();
    ServerSummary other = server(u"gpu-b"_s, S::connected);
    other.id = QUuid::createUuid();
    const auto summaryOf = [&](S state) {
        ServerSummary summary = server(active.name, state);
        summary.id = active.id;
        return summary;
    };
    struct Case {
        QList<ServerSummary> servers;
        QString modeText;
        QColor dot;
    };
    const QList<Case> cases{
        {{other, summaryOf(S::connected)}, u"live"_s, ODColor::green},
        {{other, summaryOf(S::degraded)}, u"live"_s, ODColor::green},
        {{other, summaryOf(S::offline)}, u"offline"_s, ODColor::red},
        {{other}, u"waiting"_s, ODColor::red},
        // A summary under another identifier but the record's name (the demo lab's) is the record's server.
        {{other,
          [&] {
              ServerSummary renamed = summaryOf(S::offline);
              renamed.id = QUuid::createUuid();
              return renamed;
          }()},
         u"offline"_s,
         ODColor::red},
        {{}, u"waiting"_s, ODColor::red},
    };
    for (const Case& test : cases) {
        const ODSidebarViewModel model
            = ODSidebarViewModel::make(facts(active), snapshotOf(test.servers), AppSection::dashboard);
        EXPECT_EQ(model.serverName, u"dead-box"_s);
        EXPECT_EQ(model.modeText, test.modeText) << test.servers.size() << " servers";
        EXPECT_EQ(model.statusDot, test.dot) << test.servers.size() << " servers";
        EXPECT_EQ(model.clock.isEmpty(), test.modeText != u"live"_s) << "the time of a pass that read the server";
    }
}

TEST(ODSidebarViewModel, TheFooterReadsTheFirstAgentStatusAndTheRole)
{
    struct Case {
        QList<AgentStatus> agents;
        QString line;
    };
    const QList<Case> cases{
        {{agent(u"1.4.2"_s, 2)}, u"agent 1.4.2 · 2.0s interval"_s},
        {{agent(u"1.4.2"_s, std::nullopt)}, u"agent 1.4.2 · —s interval"_s},
        {{agent(u"0.9"_s, 0.75), agent(u"2.0"_s, 5)}, u"agent 0.9 · 0.8s interval"_s},
    };
    for (const Case& test : cases) {
        AppSnapshot snapshot = snapshotOf({});
        snapshot.agentStatuses = test.agents;
        EXPECT_EQ(ODSidebarViewModel::make(facts(), snapshot, AppSection::dashboard).agentLine, test.line);
    }
    ODSidebarStoreFacts admin = facts();
    admin.viewerRole = ViewerRole::admin;
    EXPECT_EQ(ODSidebarViewModel::make(admin, snapshotOf({}), AppSection::dashboard).userLine, u"ana · admin"_s);
}

TEST(ODSidebarViewModel, OneRowPerOfferedSectionWithOnlyTheShownOneSelected)
{
    AppSnapshot snapshot = snapshotOf({});
    snapshot.alerts.append(KestrovAlert());
    const ODSidebarViewModel model = ODSidebarViewModel::make(facts(), snapshot, AppSection::alerts);
    ASSERT_EQ(model.rows.size(), RedesignSections::visible().size());
    for (qsizetype i = 0; i < model.rows.size(); ++i) {
        const ODSidebarRow& row = model.rows[i];
        EXPECT_EQ(row.section, RedesignSections::visible()[i]);
        EXPECT_EQ(row.title, title(row.section));
        EXPECT_EQ(row.selected, row.section == AppSection::alerts);
    }
    const ODSidebarRow& alerts = model.rows[RedesignSections::visible().indexOf(AppSection::alerts)];
    EXPECT_EQ(alerts.tint, ODColor::red);
    EXPECT_EQ(alerts.badge, (ODNavBadgeValue{u"1"_s, ODColor::red}));

    const ODSidebarViewModel unoffered = ODSidebarViewModel::make(facts(), snapshot, AppSection::servers);
    EXPECT_TRUE(std::ranges::none_of(unoffered.rows, &ODSidebarRow::selected));
}
