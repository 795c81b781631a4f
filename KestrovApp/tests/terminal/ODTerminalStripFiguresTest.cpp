// The top strip's figures as tables: the load, GPU, PTY and uptime cells, the state colours, which server's records
// are shown, and the controls each state offers.
#include "screens/terminal/ODTerminalStripFigures.h"
#include "design/tokens/ODColor.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace ODTerminalStripRules;

namespace {

SystemSensors sensorsOf(const QString& server, QList<double> load)
{
    SystemSensors sensors;
    sensors.serverName = server;
    sensors.loadAverage = std::move(load);
    return sensors;
}

ServerSummary summaryOf(const QString& name, QList<double> utilization)
{
    ServerSummary summary;
    summary.name = name;
    for (const double percent : utilization) {
        GPUStat gpu;
        gpu.utilizationPercent = percent;
        summary.gpus.append(gpu);
    }
    return summary;
}

AgentStatus agentOf(const QString& server, std::optional<QDateTime> started)
{
    AgentStatus agent;
    agent.serverName = server;
    agent.startedAt = started;
    return agent;
}

ServerConfig serverNamed(const QString& name)
{
    ServerConfig server;
    server.name = name;
    server.user = QStringLiteral("ana");
    server.host = name + QStringLiteral(".lab.example");
    return server;
}

const QDateTime now(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

struct LoadCase {
    const char* name;
    std::optional<QList<double>> load;
    const char* text;
    QColor tint;
};

class StripLoad : public testing::TestWithParam<LoadCase> { };

TEST_P(StripLoad, ShowsUpToThreeValuesTintedByTheOneMinuteLoad)
{
    const std::optional<SystemSensors> sensors
        = GetParam().load ? std::optional(sensorsOf(QStringLiteral("a"), *GetParam().load)) : std::nullopt;
    EXPECT_EQ(loadText(sensors), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(loadTint(sensors), GetParam().tint);
}

INSTANTIATE_TEST_SUITE_P(
    Loads,
    StripLoad,
    testing::Values(LoadCase{"exactly32", QList<double>{32.0, 1, 1}, "32.00 1.00 1.00", ODColor::tealSoft},
                    LoadCase{"above32", QList<double>{32.01, 70, 70}, "32.01 70.00 70.00", ODColor::amber},
                    LoadCase{"exactly64", QList<double>{64.0}, "64.00", ODColor::amber},
                    LoadCase{"above64", QList<double>{64.01, 0, 0}, "64.01 0.00 0.00", ODColor::red},
                    LoadCase{"oneValue", QList<double>{1.5}, "1.50", ODColor::tealSoft},
                    LoadCase{"fourValuesShowThree", QList<double>{0.52, 0.48, 0.4, 9}, "0.52 0.48 0.40",
                             ODColor::tealSoft},
                    LoadCase{"emptyList", QList<double>{}, "—", ODColor::textTertiary},
                    LoadCase{"noSensors", std::nullopt, "—", ODColor::textTertiary}),
    [](const auto& info) { return std::string(info.param.name); });

struct GPUCase {
    const char* name;
    std::optional<QList<double>> utilization;
    const char* text;
    QColor tint;
};

class StripGPU : public testing::TestWithParam<GPUCase> { };

TEST_P(StripGPU, CountsTheGPUsAndTintsByTheUnroundedMean)
{
    const std::optional<ServerSummary> summary = GetParam().utilization
        ? std::optional(summaryOf(QStringLiteral("a"), *GetParam().utilization))
        : std::nullopt;
    EXPECT_EQ(gpuText(summary), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(gpuTint(summary), GetParam().tint);
}

INSTANTIATE_TEST_SUITE_P(
    GPUs,
    StripGPU,
    testing::Values(GPUCase{"exactly85", QList<double>{85}, "1× · 85%", ODColor::teal},
                    GPUCase{"mean85point5", QList<double>{85, 86}, "2× · 86%", ODColor::red},
                    GPUCase{"mean85point4RoundsDownButIsRed", QList<double>{85.4}, "1× · 85%", ODColor::red},
                    GPUCase{"exactly60", QList<double>{60}, "1× · 60%", ODColor::purple},
                    GPUCase{"exactly30", QList<double>{30}, "1× · 30%", ODColor::textTertiary},
                    GPUCase{"fourAt37point4", QList<double>{37.4, 37.4, 37.4, 37.4}, "4× · 37%", ODColor::purple},
                    GPUCase{"noGPUs", QList<double>{}, "—", ODColor::textTertiary},
                    GPUCase{"noSummary", std::nullopt, "—", ODColor::textTertiary}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StripPty, NeedsAColumnBeforeItShowsTheSize)
{
    EXPECT_EQ(ptyText(0, 32), u"—");
    EXPECT_EQ(ptyText(-1, 0), u"—");
    EXPECT_EQ(ptyText(120, 32), u"120×32");
    EXPECT_EQ(ptyText(1, 0), u"1×0");
}

TEST(StripAgentUp, CountsFromTheAgentsStartAndReadsDashWithoutOne)
{
    EXPECT_EQ(agentUpText(agentOf(QStringLiteral("a"), now.addSecs(-90000)), now), u"1d 1h");
    EXPECT_EQ(agentUpText(agentOf(QStringLiteral("a"), now.addSecs(-59)), now), u"0m");
    EXPECT_EQ(agentUpText(agentOf(QStringLiteral("a"), now.addSecs(-(5 * 3600 + 12 * 60))), now), u"5h 12m");
    EXPECT_EQ(agentUpText(agentOf(QStringLiteral("a"), now.addSecs(600)), now), u"0m");
    EXPECT_EQ(agentUpText(agentOf(QStringLiteral("a"), std::nullopt), now), u"—");
    EXPECT_EQ(agentUpText(std::nullopt, now), u"—");
}

TEST(StripState, ColoursEachStateAndOnlyAFailedEndRed)
{
    EXPECT_EQ(stateColor(ODTerminalState::idle()), ODColor::textTertiary);
    EXPECT_EQ(stateColor(ODTerminalState::starting()), ODColor::amber);
    EXPECT_EQ(stateColor(ODTerminalState::live()), ODColor::green);
    EXPECT_EQ(stateColor(ODTerminalState::closed(std::nullopt)), ODColor::textTertiary);
    EXPECT_EQ(stateColor(ODTerminalState::closed(0)), ODColor::textTertiary);
    EXPECT_EQ(stateColor(ODTerminalState::closed(255)), ODColor::red);
}

// Two servers A and B in the snapshot; which records the strip shows for each choice of active server.
struct MatchCase {
    const char* name;
    std::optional<QString> active;
    bool bHasSensors;
    bool bHasSummary;
    const char* load;
    const char* gpu;
    const char* agentUp;
};

class StripServerRecords : public testing::TestWithParam<MatchCase> { };

TEST_P(StripServerRecords, BelongToTheActiveServerOnly)
{
    AppSnapshot snapshot;
    snapshot.servers = {summaryOf(QStringLiteral("A"), {10})};
    if (GetParam().bHasSummary)
        snapshot.servers.append(summaryOf(QStringLiteral("B"), {90, 90}));
    snapshot.sensors = {sensorsOf(QStringLiteral("A"), {1})};
    if (GetParam().bHasSensors)
        snapshot.sensors.append(sensorsOf(QStringLiteral("B"), {2}));
    snapshot.agentStatuses
        = {agentOf(QStringLiteral("A"), now.addSecs(-3600)), agentOf(QStringLiteral("B"), now.addSecs(-7200))};
    const std::optional<ServerConfig> server
        = GetParam().active ? std::optional(serverNamed(*GetParam().active)) : std::nullopt;

    const ODTerminalStripFigures figures = make(snapshot, server, ODTerminalState::idle(), 0, 0, std::nullopt, now);
    EXPECT_EQ(figures.loadText, QString::fromUtf8(GetParam().load));
    EXPECT_EQ(figures.gpuText, QString::fromUtf8(GetParam().gpu));
    EXPECT_EQ(figures.agentUpText, QString::fromUtf8(GetParam().agentUp));
}

INSTANTIATE_TEST_SUITE_P(
    Servers,
    StripServerRecords,
    testing::Values(MatchCase{"bActiveWithItsOwn", QStringLiteral("B"), true, true, "2.00", "2× · 90%", "2h 0m"},
                    MatchCase{"bWithoutSensorsShowsNoLoad", QStringLiteral("B"), false, true, "—", "2× · 90%", "2h 0m"},
                    MatchCase{"bWithoutSummaryShowsNoGPUs", QStringLiteral("B"), true, false, "2.00", "—", "2h 0m"},
                    MatchCase{"unknownServerShowsNothing", QStringLiteral("C"), true, true, "—", "—", "—"},
                    MatchCase{"noServerTakesTheFirst", std::nullopt, true, true, "1.00", "1× · 10%", "1h 0m"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StripServerRecords, WithoutAServerTheFirstSummarysOwnRecordsComeFirst)
{
    AppSnapshot snapshot;
    snapshot.servers = {summaryOf(QStringLiteral("B"), {50})};
    snapshot.sensors = {sensorsOf(QStringLiteral("A"), {1}), sensorsOf(QStringLiteral("B"), {2})};
    EXPECT_EQ(sensors(snapshot, std::nullopt)->serverName, u"B");
    snapshot.servers.clear();
    EXPECT_EQ(sensors(snapshot, std::nullopt)->serverName, u"A");
    EXPECT_FALSE(agent(snapshot, std::nullopt));
}

TEST(StripIdentity, NamesTheServerOrSaysThereIsNone)
{
    const ODTerminalStripFigures with
        = make({}, serverNamed(QStringLiteral("gpu01")), ODTerminalState::idle(), 0, 0, std::nullopt, now);
    EXPECT_EQ(with.serverName, u"gpu01");
    EXPECT_EQ(with.destination, u"ana@gpu01.lab.example");
    const ODTerminalStripFigures without = make({}, std::nullopt, ODTerminalState::idle(), 0, 0, std::nullopt, now);
    EXPECT_EQ(without.serverName, u"no server");
    EXPECT_EQ(without.destination, u"—");
}

struct ControlsCase {
    const char* name;
    ODTerminalState state;
    bool server;
    ODTerminalSessionButton button;
    bool buttonEnabled;
    bool interruptEnabled;
    bool breathes;
};

class StripControls : public testing::TestWithParam<ControlsCase> { };

TEST_P(StripControls, FollowTheStateAndTheServer)
{
    const std::optional<ServerConfig> server
        = GetParam().server ? std::optional(serverNamed(QStringLiteral("a"))) : std::nullopt;
    const ODTerminalStripFigures figures = make({}, server, GetParam().state, 80, 24, std::nullopt, now);
    EXPECT_EQ(figures.button, GetParam().button);
    EXPECT_EQ(figures.buttonEnabled, GetParam().buttonEnabled);
    EXPECT_EQ(figures.interruptEnabled, GetParam().interruptEnabled);
    EXPECT_EQ(figures.sessionBreathes, GetParam().breathes);
    EXPECT_EQ(figures.sessionLabel, GetParam().state.label());
    EXPECT_EQ(figures.ptyText, u"80×24");
}

using Button = ODTerminalSessionButton;
INSTANTIATE_TEST_SUITE_P(
    States,
    StripControls,
    testing::Values(ControlsCase{"idle", ODTerminalState::idle(), true, Button::start, true, false, false},
                    ControlsCase{"idleNoServer", ODTerminalState::idle(), false, Button::start, false, false, false},
                    ControlsCase{"starting", ODTerminalState::starting(), true, Button::stop, false, false, false},
                    ControlsCase{"live", ODTerminalState::live(), true, Button::stop, true, true, true},
                    ControlsCase{"closed255", ODTerminalState::closed(255), true, Button::start, true, false, false},
                    ControlsCase{"closedNoServer", ODTerminalState::closed(std::nullopt), false, Button::start, false,
                                 false, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
