// The server card's figures: the state's colour and label with and without a summary, the six rows for GPU and
// user counts and missing agent facts, and the test button's label and tint per state.
#include "QtPrinting.h"

#include "design/tokens/ODColor.h"
#include "screens/admin/ServerCardFigures.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;

const QDateTime now = QDateTime(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);

ServerConfig record(const QString& name)
{
    ServerConfig server;
    server.name = name;
    server.host = u"10.0.0.1"_s;
    return server;
}

AppSnapshot withState(ServerConnectionState state, qsizetype gpus = 0)
{
    ServerSummary summary;
    summary.name = u"a"_s;
    summary.state = state;
    summary.gpus.resize(gpus);
    AppSnapshot snapshot;
    snapshot.servers = {summary};
    return snapshot;
}

struct StateCase {
    std::optional<ServerConnectionState> state;
    QString label;
    QColor colour;
    bool breathing;
};

class ServerCardState : public ::testing::TestWithParam<StateCase> { };

TEST_P(ServerCardState, ColourLabelAndDotFollowTheSummary)
{
    const StateCase& c = GetParam();
    const AppSnapshot snapshot = c.state ? withState(*c.state) : AppSnapshot();
    const ServerCardFigures f = ServerCardFigures::make(record(u"a"_s), snapshot, ServerCardTest::idle, now);
    EXPECT_EQ(f.stateLabel, c.label);
    EXPECT_EQ(f.stateColor, c.colour);
    EXPECT_EQ(f.breathing, c.breathing);
}

INSTANTIATE_TEST_SUITE_P(
    States,
    ServerCardState,
    ::testing::Values(StateCase{std::nullopt, u"unknown"_s, ODColor::textDim, false},
                      StateCase{ServerConnectionState::connected, u"Connected"_s, ODColor::green, true},
                      StateCase{ServerConnectionState::degraded, u"Degraded"_s, ODColor::amber, false},
                      StateCase{ServerConnectionState::offline, u"Offline"_s, ODColor::red, false},
                      StateCase{ServerConnectionState::demo, u"Demo"_s, ODColor::amber, false}));

TEST(ServerCardFigures, RowsCountGPUsAndUsersAndDashWhatIsMissing)
{
    const QString dash = u"\u2014"_s;
    ServerConfig server = record(u"a"_s);
    const auto rows = [&](const AppSnapshot& snapshot) {
        return ServerCardFigures::make(server, snapshot, ServerCardTest::idle, now).rows;
    };
    EXPECT_EQ(rows(AppSnapshot()),
              (QList<ODConfigRow>{{u"Agent Version"_s, dash},
                                  {u"Poll Interval"_s, dash},
                                  {u"GPU Inventory"_s, dash},
                                  {u"Uptime"_s, dash},
                                  {u"Allowlist"_s, u"0 users"_s},
                                  {u"Mode"_s, u"direct ssh"_s}}));
    EXPECT_EQ(rows(withState(ServerConnectionState::connected, 0)).value(2).value, u"0 GPUs"_s);
    EXPECT_EQ(rows(withState(ServerConnectionState::connected, 1)).value(2).value, u"1 GPU"_s);
    EXPECT_EQ(rows(withState(ServerConnectionState::connected, 2)).value(2).value, u"2 GPUs"_s);

    server.agentMonitoredUsers = {u"ana"_s};
    server.agentEnabled = true;
    AppSnapshot snapshot;
    AgentStatus agent;
    agent.serverName = u"a"_s;
    agent.version = u"1.4.0"_s;
    snapshot.agentStatuses = {agent};
    QList<ODConfigRow> shown = rows(snapshot);
    EXPECT_EQ(shown[0].value, u"1.4.0"_s);
    EXPECT_EQ(shown[1].value, dash) << "an agent status without an interval";
    EXPECT_EQ(shown[3].value, dash) << "nor a start time";
    EXPECT_EQ(shown[4].value, u"1 user"_s);
    EXPECT_EQ(shown[5].value, u"agent api"_s);

    snapshot.agentStatuses[0].intervalSeconds = 2;
    snapshot.agentStatuses[0].startedAt = now.addSecs(-(3 * 3600 + 5 * 60));
    shown = rows(snapshot);
    EXPECT_EQ(shown[1].value, u"2.0s"_s);
    EXPECT_EQ(shown[3].value, u"3h 5m"_s);
}

TEST(ServerCardFigures, TwoRecordsOfOneNameShowTheFirstSummary)
{
    AppSnapshot snapshot = withState(ServerConnectionState::offline, 1);
    snapshot.servers.append(withState(ServerConnectionState::connected, 3).servers);
    for (const QString& host : {u"one"_s, u"two"_s}) {
        ServerConfig server = record(u"a"_s);
        server.host = host;
        const ServerCardFigures f = ServerCardFigures::make(server, snapshot, ServerCardTest::idle, now);
        EXPECT_EQ(f.stateLabel, u"Offline"_s);
        EXPECT_EQ(f.rows.value(2).value, u"1 GPU"_s);
    }
    EXPECT_EQ(ServerCardFigures::make(record(u"A"_s), snapshot, ServerCardTest::idle, now).stateLabel, u"unknown"_s)
        << "names match exactly";
}

struct TestCase {
    ServerCardTest test;
    QString label;
    QColor tint;
    bool enabled;
};

class ServerCardTestButton : public ::testing::TestWithParam<TestCase> { };

TEST_P(ServerCardTestButton, ReadsAndTintsByTheTestsState)
{
    const ServerCardFigures f = ServerCardFigures::make(record(u"a"_s), AppSnapshot(), GetParam().test, now);
    EXPECT_EQ(f.testLabel, GetParam().label);
    EXPECT_EQ(f.testTint, GetParam().tint);
    EXPECT_EQ(f.testEnabled, GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P(States,
                         ServerCardTestButton,
                         ::testing::Values(TestCase{ServerCardTest::idle, u"test connection"_s, ODColor::teal, true},
                                           TestCase{ServerCardTest::testing, u"testing\u2026"_s, ODColor::teal, false},
                                           TestCase{ServerCardTest::connected, u"connected"_s, ODColor::green, true},
                                           TestCase{ServerCardTest::failed, u"failed \u2014 retry"_s, ODColor::red,
                                                    true}));

TEST(ServerCardFigures, TheNameAndToolTipStandInForAnEmptyName)
{
    const ServerCardFigures unnamed = ServerCardFigures::make(record(QString()), AppSnapshot(), {}, now);
    EXPECT_EQ(unnamed.name, u"Untitled"_s);
    EXPECT_EQ(unnamed.toolTip, u"Open server detail"_s);
    EXPECT_EQ(ServerCardFigures::make(record(u"gpu-a"_s), AppSnapshot(), {}, now).toolTip, u"Open gpu-a detail"_s);
}

} // namespace
} // namespace kestrov
