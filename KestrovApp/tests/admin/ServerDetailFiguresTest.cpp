// The server detail sheet's figures over small snapshots: the health score and its colour, the resource pressure,
// the two trend series, the threat flags, the newest sign-in origins and the texts of the cards.
#include "QtPrinting.h"

#include "design/tokens/ODColor.h"
#include "screens/admin/ServerDetailFigures.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;

const QDateTime now = QDateTime(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);

GPUStat gpu(qint64 index, double utilization, double usedMB, double totalMB, double celsius, double watts = 300)
{
    GPUStat stat;
    stat.index = index;
    stat.name = u"NVIDIA H100 80GB HBM3"_s;
    stat.utilizationPercent = utilization;
    stat.memoryUsedMB = usedMB;
    stat.memoryTotalMB = totalMB;
    stat.temperatureC = celsius;
    stat.powerDrawW = watts;
    return stat;
}

ServerSummary summary(const QString& name, ServerConnectionState state, QList<GPUStat> gpus = {})
{
    ServerSummary server;
    server.name = name;
    server.state = state;
    server.gpus = std::move(gpus);
    server.lastSeen = now.addSecs(-90);
    return server;
}

ServerConfig config(const QString& name)
{
    ServerConfig server;
    server.name = name;
    server.host = u"10.0.0.1"_s;
    return server;
}

struct HealthCase {
    const char* name;
    std::optional<ServerConnectionState> state; // none: no summary
    std::optional<double> hottest;
    std::optional<double> diskFreeGB;
    std::optional<bool> agentOK;
    int expected;
    QColor colour;
};

void PrintTo(const HealthCase& c, std::ostream* out)
{
    *out << c.name;
}

class ServerDetailHealth : public ::testing::TestWithParam<HealthCase> { };

TEST_P(ServerDetailHealth, StartsFromTheStateAndLosesPointsForDiskHeatAndTheAgent)
{
    const HealthCase& c = GetParam();
    AppSnapshot snapshot;
    if (c.state) {
        ServerSummary server = summary(u"a"_s, *c.state);
        if (c.hottest)
            server.gpus = {gpu(0, 10, 0, 80, 40), gpu(1, 10, 0, 80, *c.hottest)};
        server.diskFreeGB = c.diskFreeGB;
        snapshot.servers.append(server);
    }
    if (c.agentOK) {
        AgentStatus agent;
        agent.serverName = u"a"_s;
        agent.ok = *c.agentOK;
        snapshot.agentStatuses.append(agent);
    }
    const ServerDetailFigures f = ServerDetailFigures::make(config(u"a"_s), snapshot, {}, now);
    EXPECT_EQ(f.healthScore, c.expected);
    EXPECT_EQ(f.statCells.value(5), (ODRunStatCell{u"HEALTH"_s, QString::number(c.expected), c.colour}));
}

using enum ServerConnectionState;
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ServerDetailHealth,
    ::testing::Values(
        HealthCase{"offline, agent not ok, 85 C", offline, 85, std::nullopt, false, 10, ODColor::red},
        HealthCase{"connected at exactly 80 C", connected, 80, std::nullopt, std::nullopt, 94, ODColor::green},
        HealthCase{"connected at exactly 70 C", connected, 70, std::nullopt, std::nullopt, 100, ODColor::green},
        HealthCase{"disk exactly 20 GB", connected, std::nullopt, 20.0, true, 100, ODColor::green},
        HealthCase{"disk 19.9 GB", connected, std::nullopt, 19.9, true, 85, ODColor::green},
        HealthCase{"degraded, hot and short of disk", degraded, 81, 1.0, std::nullopt, 45, ODColor::red},
        HealthCase{"demo, warm", demo, 71, std::nullopt, std::nullopt, 69, ODColor::amber},
        HealthCase{"every penalty at once stops at 0", offline, 99, 0.0, false, 0, ODColor::red},
        HealthCase{"no summary", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 60, ODColor::amber},
        HealthCase{"no summary, agent not ok", std::nullopt, std::nullopt, std::nullopt, false, 45, ODColor::red}));

struct PressureCase {
    const char* name;
    QList<GPUStat> gpus;
    bool hasSummary;
    QString label;
    QColor colour;
};

void PrintTo(const PressureCase& c, std::ostream* out)
{
    *out << c.name;
}

class ServerDetailPressure : public ::testing::TestWithParam<PressureCase> { };

TEST_P(ServerDetailPressure, IsTheLargerOfMeanLoadAndMeanMemory)
{
    const PressureCase& c = GetParam();
    AppSnapshot snapshot;
    if (c.hasSummary)
        snapshot.servers.append(summary(u"a"_s, connected, c.gpus));
    const ServerDetailFigures f = ServerDetailFigures::make(config(u"a"_s), snapshot, {}, now);
    EXPECT_EQ(f.pressureLabel, c.label);
    EXPECT_EQ(f.pressureColor, c.colour);
    EXPECT_EQ(f.statCells.value(6), (ODRunStatCell{u"PRESSURE"_s, c.label.toUpper(), c.colour}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    ServerDetailPressure,
    ::testing::Values(PressureCase{"no summary", {}, false, u"unknown"_s, ODColor::textDim},
                      PressureCase{"no GPUs", {}, true, u"unknown"_s, ODColor::textDim},
                      PressureCase{"exactly 0.85", {gpu(0, 85, 0, 80, 40)}, true, u"moderate"_s, ODColor::amber},
                      PressureCase{"exactly 0.55", {gpu(0, 55, 0, 80, 40)}, true, u"low"_s, ODColor::green},
                      PressureCase{"memory 90 % at 10 % load",
                                   {gpu(0, 10, 72, 80, 40), gpu(1, 10, 72, 80, 40)},
                                   true,
                                   u"high"_s,
                                   ODColor::red},
                      PressureCase{"a total of 0 counts as no memory in use",
                                   {gpu(0, 20, 500, 0, 40), gpu(1, 20, 40, 80, 40)},
                                   true,
                                   u"low"_s,
                                   ODColor::green}));

TEST(ServerDetailFigures, TheStatCellsFallBackToDashesWithoutLiveRecords)
{
    const ServerDetailFigures f = ServerDetailFigures::make(config(u"gone"_s), AppSnapshot(), {}, now);
    const QString dash = u"\u2014"_s;
    ASSERT_EQ(f.statCells.size(), 7);
    EXPECT_EQ(f.statCells[0], (ODRunStatCell{u"ACTIVE RUNS"_s, u"0"_s, ODColor::blue}));
    EXPECT_EQ(f.statCells[1], (ODRunStatCell{u"DISK FREE"_s, dash, ODColor::pink}));
    EXPECT_EQ(f.statCells[2], (ODRunStatCell{u"AGENT"_s, dash, ODColor::textData}));
    EXPECT_EQ(f.statCells[3], (ODRunStatCell{u"POLL INTERVAL"_s, dash, ODColor::textData}));
    EXPECT_EQ(f.statCells[4], (ODRunStatCell{u"LAST SEEN"_s, dash, ODColor::textTertiary}));
    EXPECT_TRUE(f.gpus.isEmpty());
    EXPECT_EQ(f.deviceCount, std::nullopt);
    EXPECT_FALSE(f.hasNetwork);
    EXPECT_TRUE(f.origins.isEmpty());
    EXPECT_EQ(f.title, u"gone"_s);
    EXPECT_EQ(ServerDetailFigures::make(config(QString()), AppSnapshot(), {}, now).title, u"Untitled"_s);
}

TEST(ServerDetailFigures, TheStatCellsAndGPURowsReadTheFirstRecordsOfTheName)
{
    AppSnapshot snapshot;
    ServerSummary first = summary(u"a"_s, connected, {gpu(3, 86, 40960, 81920, 76)});
    first.activeRuns = 2;
    first.diskFreeGB = 19.9;
    ServerSummary second = summary(u"a"_s, offline);
    second.activeRuns = 9;
    snapshot.servers = {summary(u"A"_s, connected), first, second};
    AgentStatus agent;
    agent.serverName = u"a"_s;
    agent.ok = true;
    agent.version = u"0.9.1-rc"_s;
    agent.intervalSeconds = 2.5;
    snapshot.agentStatuses = {agent};

    const ServerDetailFigures f = ServerDetailFigures::make(config(u"a"_s), snapshot, {}, now);
    EXPECT_EQ(f.statCells[0].value, u"2"_s);
    EXPECT_EQ(f.statCells[1].value, u"19.9G"_s);
    EXPECT_EQ(f.statCells[2].value, u"0.9.1-rc"_s);
    EXPECT_EQ(f.statCells[3].value, u"2.5s"_s);
    EXPECT_EQ(f.statCells[4].value, u"1 min ago"_s);
    EXPECT_EQ(f.deviceCount, u"1 device"_s);
    ASSERT_EQ(f.gpus.size(), 1);
    EXPECT_EQ(f.gpus[0],
              (ServerDetailGPURow{3, u"GPU 3"_s, u"NVIDIA H100 80GB HBM3"_s, u"86%"_s, ODColor::red, u"40.0 / 80.0 G"_s,
                                  u"76\u00b0C"_s, ODColor::red, 0.86, 0.5}));

    snapshot.servers[1].gpus.append(gpu(4, 30, 0, 0, 68));
    const ServerDetailFigures two = ServerDetailFigures::make(config(u"a"_s), snapshot, {}, now);
    EXPECT_EQ(two.deviceCount, u"2 devices"_s);
    EXPECT_EQ(two.gpus[1].utilizationColor, ODColor::textTertiary) << "30 is not above 30";
    EXPECT_EQ(two.gpus[1].temperatureColor, ODColor::green) << "68 is not above 68";
    EXPECT_EQ(two.gpus[1].memoryFraction, 0);
}

TEST(ServerDetailFigures, ColoursTurnStrictlyAboveTheirThresholds)
{
    EXPECT_EQ(ServerDetailFigures::utilizationColor(85), ODColor::teal);
    EXPECT_EQ(ServerDetailFigures::utilizationColor(85.1), ODColor::red);
    EXPECT_EQ(ServerDetailFigures::utilizationColor(60), ODColor::purple);
    EXPECT_EQ(ServerDetailFigures::utilizationColor(60.1), ODColor::teal);
    EXPECT_EQ(ServerDetailFigures::temperatureColor(75), ODColor::amber);
    EXPECT_EQ(ServerDetailFigures::temperatureColor(75.5), ODColor::red);
    EXPECT_EQ(ServerDetailFigures::temperatureColor(68.5), ODColor::amber);
}

TEST(ServerDetailFigures, SamplesWithoutGPUsLengthenOnlyThePowerSeries)
{
    QList<AppSnapshot> history;
    for (const QList<GPUStat>& gpus : {QList<GPUStat>{gpu(0, 40, 0, 80, 40, 100), gpu(1, 60, 0, 80, 40, 200)},
                                       QList<GPUStat>{}, QList<GPUStat>{gpu(0, 80, 0, 80, 40, 410)}}) {
        AppSnapshot sample;
        sample.servers = {summary(u"a"_s, connected, gpus)};
        history.append(sample);
    }
    history.append(AppSnapshot()); // the server missing from a sample adds nothing

    const ServerDetailFigures f = ServerDetailFigures::make(config(u"a"_s), AppSnapshot(), history, now);
    EXPECT_EQ(f.utilHistory, (QList<double>{50, 80}));
    EXPECT_EQ(f.powerHistory, (QList<double>{300, 0, 410}));
    EXPECT_EQ(f.latest, u"80% \u00b7 410W"_s);

    const ServerDetailFigures gpuLess
        = ServerDetailFigures::make(config(u"a"_s), AppSnapshot(), history.mid(1, 1), now);
    EXPECT_TRUE(gpuLess.utilHistory.isEmpty());
    EXPECT_EQ(gpuLess.powerHistory, (QList<double>{0}));
    EXPECT_EQ(gpuLess.latest, std::nullopt) << "both series need a point";
}

NetworkConnectionStat connection(const QString& local, const QString& remote, std::optional<double> own = {})
{
    NetworkConnectionStat stat;
    stat.localAddress = local;
    stat.remoteAddress = remote;
    stat.threatScore = own;
    return stat;
}

SSHAuthEvent
event(const QString& id, const QString& type, const QString& ip, std::optional<qint64> minutesAgo, qint64 attempts = 1)
{
    SSHAuthEvent e;
    e.id = id;
    e.type = type;
    e.remoteIP = ip;
    e.attemptCount = attempts;
    if (minutesAgo)
        e.lastSeen = now.addSecs(-60 * *minutesAgo);
    return e;
}

TEST(ServerDetailFigures, ThreatFlagsCountConnectionsWithAScoreAboveZero)
{
    NetworkSummary network;
    network.serverName = u"a"_s;
    network.sshEvents = {event(u"e1"_s, u"failed"_s, u"198.51.100.7"_s, 1, 40)};
    network.connections = {
        connection(u"10.0.0.1:22"_s, u"198.51.100.7:5000"_s, 0.0), // its own 0 decides, evidence or not
        connection(u"127.0.0.1:9000"_s, u"127.0.0.1:5000"_s, 0.05), // its own score counts even on loopback
        connection(u"10.0.0.1:22"_s, u"8.8.4.4:40000"_s), // inbound SSH from a public address
        connection(u"10.0.0.1:22"_s, u"192.168.1.20:40000"_s), // inbound SSH from a private one
        connection(u"10.0.0.1:443"_s, u"198.51.100.7:6000"_s), // the failed sign-ins' host
    };
    EXPECT_EQ(ServerDetailFigures::threatCountOf(network), 3);

    network.insights = {NetworkInsight{}};
    AppSnapshot snapshot;
    snapshot.networkSummaries = {network};
    const ServerDetailFigures f = ServerDetailFigures::make(config(u"a"_s), snapshot, {}, now);
    EXPECT_EQ(f.networkRows,
              (QList<ODConfigRow>{{u"Connections"_s, u"5"_s},
                                  {u"Threat Flags"_s, u"3"_s},
                                  {u"RX Total"_s, u"0 B"_s},
                                  {u"TX Total"_s, u"0 B"_s}}));
    EXPECT_EQ(f.insightLine, u"1 insight \u00b7 0 critical"_s);
    snapshot.networkSummaries[0].insights.append(NetworkInsight{});
    snapshot.networkSummaries[0].insights.last().severity = AlertSeverity::critical;
    EXPECT_EQ(ServerDetailFigures::make(config(u"a"_s), snapshot, {}, now).insightLine,
              u"2 insights \u00b7 1 critical"_s);
    snapshot.networkSummaries[0].insights.clear();
    EXPECT_EQ(ServerDetailFigures::make(config(u"a"_s), snapshot, {}, now).insightLine, std::nullopt);
}

TEST(ServerDetailFigures, TheSixNewestOriginsComeFirstUndatedLastTiesInOrder)
{
    const QList<SSHAuthEvent> events{
        event(u"undated"_s, u"failed"_s, u"1.1.1.1"_s, std::nullopt),
        event(u"old"_s, u"success"_s, u"1.1.1.2"_s, 50),
        event(u"tie-a"_s, u"invalid_user"_s, u"1.1.1.3"_s, 5, 3),
        event(u"new"_s, u"probe"_s, u"1.1.1.4"_s, 1),
        event(u"tie-b"_s, u"failed"_s, u"1.1.1.5"_s, 5),
        event(u"older"_s, u"failed"_s, u"1.1.1.6"_s, 60),
        event(u"mid"_s, u"failed"_s, u"1.1.1.7"_s, 20),
    };
    QStringList ids;
    for (const SSHAuthEvent& e : ServerDetailFigures::recentOrigins(events))
        ids.append(e.id);
    EXPECT_EQ(ids, (QStringList{u"new"_s, u"tie-a"_s, u"tie-b"_s, u"mid"_s, u"old"_s, u"older"_s}));

    NetworkSummary network;
    network.serverName = u"a"_s;
    network.sshEvents = {events[2], events[1], events[3]};
    network.sshEvents[0].countryCode = u"NL"_s;
    AppSnapshot snapshot;
    snapshot.networkSummaries = {network};
    const ServerDetailFigures f = ServerDetailFigures::make(config(u"a"_s), snapshot, {}, now);
    ASSERT_EQ(f.origins.size(), 3);
    EXPECT_EQ(f.origins[0],
              (ServerDetailOrigin{u"new"_s, u"1.1.1.4"_s, std::nullopt, u"probe \u00b7 1\u00d7"_s, ODColor::red}));
    EXPECT_EQ(
        f.origins[1],
        (ServerDetailOrigin{u"tie-a"_s, u"1.1.1.3"_s, u"NL"_s, u"invalid_user \u00b7 3\u00d7"_s, ODColor::amber}));
    EXPECT_EQ(f.origins[2].color, ODColor::green);
}

} // namespace
} // namespace kestrov
