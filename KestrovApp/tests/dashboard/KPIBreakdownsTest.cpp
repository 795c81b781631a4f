#include "screens/dashboard/KPIBreakdowns.h"
#include "DashboardFixtures.h"
#include "design/tokens/ODColor.h"

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace dashboard_test;
using enum AlertSeverity;
using enum ServerConnectionState;

QStringList labels(const KPIBreakdowns::Section& section)
{
    QStringList list;
    for (const KPIBreakdowns::Row& row : section.rows)
        list.append(row.label);
    return list;
}

TEST(KPIBreakdowns, LabHealthListsAllSixTermsDimWhenZero)
{
    AppSnapshot s;
    s.alerts = {alert(warning, "w1"), alert(warning, "w2")};
    s.servers = {server("a", demo), server("b", connected, {gpu(0, 0, 85), gpu(1, 0, 85.1)})};
    const KPIBreakdowns::Section section = KPIBreakdowns::labHealth(s);
    EXPECT_EQ(section.title, "Score Breakdown");
    EXPECT_EQ(labels(section),
              QStringList({"critical alerts", "warning alerts", "info alerts", "offline servers", "degraded servers",
                           "GPUs over 85°C"}));
    const QStringList details = {"0 · \u221215 each", "2 · \u22125 each", "0 · \u22121 each",
                                 "0 · \u221220 each", "0 · \u22128 each", "1 · \u22125 each"};
    const QList<QColor> colors
        = {ODColor::textDim, ODColor::amber, ODColor::textDim, ODColor::textDim, ODColor::textDim, ODColor::red};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(section.rows[i].detail, details[i]);
        EXPECT_EQ(section.rows[i].color, colors[i]);
    }
}

TEST(KPIBreakdowns, ActiveRunsRunningThenWarmingThenStalled)
{
    using enum RunStatus;
    AppSnapshot s;
    s.runs = {run("a-stalled", stalled), run("b-warm", warmingUp), run("c-run", running),    run("d-queued", queued),
              run("e-failed", failed),   run("f-run", running),    run("g-done", completed), run("h-idle", idle)};
    const KPIBreakdowns::ActiveRuns runs = KPIBreakdowns::activeRuns(s);
    EXPECT_EQ(runs.running.size(), 2);
    EXPECT_EQ(runs.warming.size(), 1);
    EXPECT_EQ(runs.stalled.size(), 1);
    const KPIBreakdowns::Section list = KPIBreakdowns::activeRunsList(s);
    EXPECT_EQ(labels(list), QStringList({"c-run", "f-run", "b-warm", "a-stalled"}));
    EXPECT_EQ(list.rows[2].state, "WARMING UP");
    EXPECT_EQ(list.rows[2].dot, ODColor::amber);
    EXPECT_EQ(list.rows[0].detail, "node1");
    EXPECT_TRUE(KPIBreakdowns::activeRunsList(AppSnapshot()).rows.isEmpty());
    EXPECT_EQ(KPIBreakdowns::activeRunsList(AppSnapshot()).emptyText, "No active runs");
}

TEST(KPIBreakdowns, BusyGPUsSortedStablyWithStateAndBandColour)
{
    AppSnapshot s;
    s.servers = {server("node1", connected, {gpu(0, 30), gpu(1, 60), gpu(2, 85.5)}),
                 server("node2", connected, {gpu(0, 30.5), gpu(1, 85), gpu(2, 60)})};
    const KPIBreakdowns::Section section = KPIBreakdowns::gpusBusy(s);
    EXPECT_EQ(labels(section),
              QStringList({"node1 · gpu2 · NVIDIA A100", "node2 · gpu1 · NVIDIA A100", "node1 · gpu1 · NVIDIA A100",
                           "node2 · gpu2 · NVIDIA A100", "node2 · gpu0 · NVIDIA A100", "node1 · gpu0 · NVIDIA A100"}));
    struct Expected {
        const char* detail;
        const char* state;
        QColor color;
    };
    const QList<Expected> expected
        = {{"86%", "BUSY", ODColor::red},    {"85%", "BUSY", ODColor::teal},   {"60%", "BUSY", ODColor::purple},
           {"60%", "BUSY", ODColor::purple}, {"31%", "BUSY", ODColor::purple}, {"30%", "IDLE", ODColor::textTertiary}};
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(section.rows[i].detail, expected[i].detail);
        EXPECT_EQ(section.rows[i].state, expected[i].state);
        EXPECT_EQ(section.rows[i].color, expected[i].color);
    }
    EXPECT_EQ(section.rows[0].id, s.servers[0].id.toString(QUuid::WithoutBraces).toUpper() + "-2");
    EXPECT_EQ(KPIBreakdowns::gpusBusy(AppSnapshot()).emptyText, "No GPU telemetry");
}

TEST(KPIBreakdowns, PowerRowsHungriestFirstInWholeWatts)
{
    AppSnapshot s;
    s.servers = {server("node1", connected, {gpu(0, 0, 50, 0, 0), gpu(1, 0, 50, 250.4, 300)})};
    const KPIBreakdowns::Section section = KPIBreakdowns::powerDraw(s);
    ASSERT_EQ(section.rows.size(), 2);
    EXPECT_EQ(section.rows[0].detail, "250W / 300W");
    EXPECT_EQ(section.rows[1].detail, "0W / 0W");
    EXPECT_EQ(section.title, "Per-GPU Power");
}

TEST(KPIBreakdowns, AlertsNewestFirstWithServerOrDash)
{
    AppSnapshot s;
    s.alerts = {alert(info, "old", 0, "node1"), alert(critical, "new", 100), alert(warning, "tie-a", 50, "node2"),
                alert(info, "tie-b", 50, "node3")};
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'142, Qt::UTC);
    const KPIBreakdowns::Section section = KPIBreakdowns::openAlerts(s, now);
    EXPECT_EQ(labels(section), QStringList({"new", "tie-a", "tie-b", "old"}));
    EXPECT_EQ(section.rows[0].detail, "— · 42s ago");
    EXPECT_EQ(section.rows[0].dot, ODColor::red);
    EXPECT_EQ(section.rows[1].dot, ODColor::amber);
    EXPECT_EQ(section.rows[3].detail, "node1 · 2 min ago");
    EXPECT_EQ(KPIBreakdowns::openAlerts(AppSnapshot(), now).emptyText, "No open alerts");
}

} // namespace
} // namespace kestrov
