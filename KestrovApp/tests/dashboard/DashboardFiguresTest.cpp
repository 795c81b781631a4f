#include "screens/dashboard/DashboardFigures.h"
#include "DashboardFixtures.h"
#include "design/tokens/ODColor.h"
#include "screens/dashboard/ODDashFrRow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrov {
namespace {

using namespace dashboard_test;
using enum AlertSeverity;
using enum ServerConnectionState;

struct ScoreCase {
    const char* name;
    AppSnapshot snapshot;
    int score;
    QColor color;
};

AppSnapshot withAlerts(QList<KestrovAlert> alerts, QList<ServerSummary> servers = {server("a")})
{
    AppSnapshot s;
    s.servers = std::move(servers);
    s.alerts = std::move(alerts);
    return s;
}

QList<KestrovAlert> repeated(AlertSeverity severity, int count)
{
    QList<KestrovAlert> list;
    for (int i = 0; i < count; ++i)
        list.append(alert(severity, QString::number(i)));
    return list;
}

TEST(DashboardFigures, LabHealthScoreAndTileColour)
{
    const QList<ScoreCase> cases = {
        {"nothing wrong", withAlerts({}), 100, ODColor::green},
        {"85 is green", withAlerts(repeated(warning, 3)), 85, ODColor::green},
        {"84 is amber", withAlerts(repeated(warning, 3) + repeated(info, 1)), 84, ODColor::amber},
        {"60 is amber", withAlerts(repeated(warning, 8)), 60, ODColor::amber},
        {"59 is red", withAlerts(repeated(warning, 8) + repeated(info, 1)), 59, ODColor::red},
        {"seven criticals floor at 0", withAlerts(repeated(critical, 7)), 0, ODColor::red},
        {"mixed penalties give 57",
         withAlerts(
             repeated(warning, 1),
             {server("a", degraded), server("b", offline), server("c", connected, {gpu(0, 0, 86), gpu(1, 0, 86)})}),
         57, ODColor::red},
        {"demo server and a GPU at exactly 85 cost nothing", withAlerts({}, {server("d", demo, {gpu(0, 0, 85)})}), 100,
         ODColor::green},
        {"one critical alone is 85", withAlerts(repeated(critical, 1)), 85, ODColor::green},
    };
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DashboardFigures::labHealthScore(c.snapshot), c.score);
        const ODKPITile tile = DashboardFigures::tile(ODDashKPIKind::labHealth, c.snapshot);
        EXPECT_EQ(tile.value, QString::number(c.score));
        EXPECT_EQ(tile.unit, QStringLiteral("/100"));
        EXPECT_EQ(tile.color, c.color);
        EXPECT_DOUBLE_EQ(tile.fraction, c.score);
    }
}

struct TileCase {
    const char* name;
    AppSnapshot snapshot;
    ODDashKPIKind kind;
    QString value;
    QString unit;
    double fraction;
};

AppSnapshot withRuns(QList<TrainingRun> runs)
{
    AppSnapshot s;
    s.servers = {server("a")};
    s.runs = std::move(runs);
    return s;
}

AppSnapshot withGPUs(QList<GPUStat> gpus)
{
    AppSnapshot s;
    s.servers = {server("a", connected, std::move(gpus))};
    return s;
}

TEST(DashboardFigures, TilesFiguresCaptionsAndFills)
{
    using enum ODDashKPIKind;
    using enum RunStatus;
    const QList<TileCase> cases = {
        {"no runs", withRuns({}), activeRuns, "0", "none warming", 0},
        {"one warming of four",
         withRuns({run("a", warmingUp), run("b", running), run("c", completed), run("d", queued)}), activeRuns, "2",
         "1 warming", 50},
        {"three warming", withRuns({run("a", warmingUp), run("b", warmingUp), run("c", warmingUp)}), activeRuns, "3",
         "3 warming", 100},
        {"no GPUs", withGPUs({}), gpusBusy, "0/0", "devices", 0},
        {"30 % is idle", withGPUs({gpu(0, 10), gpu(1, 30), gpu(2, 31), gpu(3, 95)}), gpusBusy, "2/4", "devices", 50},
        {"no power", withGPUs({}), powerDraw, "0.00", "kW", 0},
        {"power under limits", withGPUs({gpu(0, 0, 50, 250.4, 300), gpu(1, 0, 50, 300.2, 300)}), powerDraw, "0.55",
         "kW", 550.6 / 600 * 100},
        {"power over limits fills to 100", withGPUs({gpu(0, 0, 50, 400, 300), gpu(1, 0, 50, 400, 300)}), powerDraw,
         "0.80", "kW", 100},
        {"zero limits fill nothing", withGPUs({gpu(0, 0, 50, 400, 0)}), powerDraw, "0.40", "kW", 0},
        {"no alerts", withAlerts({}), openAlerts, "0", "none open", 0},
        {"two warnings", withAlerts(repeated(warning, 2)), openAlerts, "2", "none critical", 55},
        {"critical and info", withAlerts(repeated(critical, 1) + repeated(info, 1)), openAlerts, "2", "1 critical", 60},
    };
    for (const TileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ODKPITile tile = DashboardFigures::tile(c.kind, c.snapshot);
        EXPECT_EQ(tile.value, c.value);
        EXPECT_EQ(tile.unit, c.unit);
        EXPECT_NEAR(tile.fraction, c.fraction, 1e-9);
    }
}

TEST(DashboardFigures, ItemsStandInTileOrderWithTheirLabels)
{
    const QList<ODDashKPIItem> items = DashboardFigures::kpiItems(withAlerts({}));
    QStringList labels;
    for (const ODDashKPIItem& item : items) {
        labels.append(item.tile.label);
        EXPECT_EQ(ODDashKPIKinds::fromKey(ODDashKPIKinds::key(item.kind)), item.kind);
    }
    EXPECT_EQ(labels, QStringList({"Lab Health", "Active Runs", "GPUs Busy", "Power Draw", "Open Alerts"}));
    EXPECT_EQ(ODDashKPIKinds::fromKey("nothing"), std::nullopt);
}

TEST(DashboardFigures, HeadingSubtitleAndStatus)
{
    AppSnapshot one = withAlerts(repeated(warning, 2), {server("alpha")});
    one.timestamp = QDateTime(QDate(2026, 3, 1), QTime(17, 4, 9), Qt::LocalTime);
    EXPECT_EQ(DashboardFigures::subtitle(one), "1 server · alpha");
    EXPECT_EQ(DashboardFigures::trailingStatus(one), "17:04:09 · all systems nominal");
    EXPECT_FALSE(DashboardFigures::hasCriticalAlert(one));

    AppSnapshot two = withAlerts(repeated(critical, 1), {server("alpha"), server("beta")});
    two.timestamp = one.timestamp;
    EXPECT_EQ(DashboardFigures::subtitle(two), "2 servers · alpha, beta");
    EXPECT_EQ(DashboardFigures::trailingStatus(two), "17:04:09 · attention needed");
    EXPECT_TRUE(DashboardFigures::hasCriticalAlert(two));
}

// A server no pass could read is never reported healthy: the heading names it in red, and while no server was
// read at all the figures servers report have nothing behind them.
struct UnreadCase {
    const char* name;
    QList<ServerSummary> servers;
    const char* status;
    bool figuresRead;
};

class DashboardUnread : public ::testing::TestWithParam<UnreadCase> { };

TEST_P(DashboardUnread, HeadingAndTilesClaimNothingForAServerThatWasNotRead)
{
    const UnreadCase& c = GetParam();
    AppSnapshot snapshot = withAlerts({}, c.servers);
    snapshot.timestamp = QDateTime(QDate(2026, 3, 1), QTime(17, 4, 9), Qt::LocalTime);

    EXPECT_EQ(DashboardFigures::trailingStatus(snapshot), QString::fromUtf8(c.status));
    const bool allWell = QString::fromUtf8(c.status).endsWith(u"nominal");
    EXPECT_EQ(DashboardFigures::trailingColor(snapshot), allWell ? ODColor::tealSoft : ODColor::red);
    using enum ODDashKPIKind;
    for (const ODDashKPIKind kind : {labHealth, activeRuns, gpusBusy, powerDraw}) {
        SCOPED_TRACE(ODDashKPIKinds::key(kind).toStdString());
        const ODKPITile tile = DashboardFigures::tile(kind, snapshot);
        if (c.figuresRead) {
            EXPECT_NE(tile.value, QStringLiteral("—"));
            continue;
        }
        EXPECT_EQ(tile.value, QStringLiteral("—"));
        EXPECT_EQ(tile.unit, QStringLiteral("not read"));
        EXPECT_EQ(tile.fraction, 0);
    }
    // Alerts are the program's own: their count stands either way.
    EXPECT_EQ(DashboardFigures::tile(openAlerts, snapshot).value, QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(
    Servers,
    DashboardUnread,
    ::testing::Values(
        UnreadCase{"all read", {server("alpha"), server("beta", degraded)}, "17:04:09 · all systems nominal", true},
        UnreadCase{"the only server offline", {server("dead-box", offline)}, "17:04:09 · dead-box offline", false},
        UnreadCase{"one of two offline",
                   {server("alpha", connected, {gpu(0, 50)}), server("dead-box", offline)},
                   "17:04:09 · dead-box offline",
                   true},
        UnreadCase{"two offline", {server("a", offline), server("b", offline)}, "17:04:09 · 2 servers offline", false}),
    [](const ::testing::TestParamInfo<UnreadCase>& info) {
        return QString::fromUtf8(info.param.name).replace(u' ', u'_').toStdString();
    });

TEST(DashboardFigures, SeriesPerKindOverTheHistory)
{
    using enum ODDashKPIKind;
    const AppSnapshot busy = withGPUs({gpu(0, 10, 50, 250.5, 300), gpu(1, 30, 50, 100, 300), gpu(2, 30.5), gpu(3, 95)});
    const AppSnapshot empty = withAlerts({});
    const AppSnapshot criticalOnly = withAlerts(repeated(critical, 1) + repeated(info, 2));
    const AppSnapshot runs
        = withRuns({run("a", RunStatus::running), run("b", RunStatus::stalled), run("c", RunStatus::failed)});

    EXPECT_EQ(DashboardFigures::series(gpusBusy, {busy, empty}), QList<double>({50, 0}));
    EXPECT_EQ(DashboardFigures::series(powerDraw, {busy, empty}), QList<double>({350.5, 0}));
    EXPECT_EQ(DashboardFigures::series(labHealth, {criticalOnly, empty}), QList<double>({83, 100}));
    EXPECT_EQ(DashboardFigures::series(openAlerts, {criticalOnly, empty}), QList<double>({3, 0}));
    EXPECT_EQ(DashboardFigures::series(activeRuns, {runs, runs, empty}), QList<double>({2, 2, 0}));
    EXPECT_TRUE(DashboardFigures::series(labHealth, {}).isEmpty());

    EXPECT_EQ(DashboardFigures::range(labHealth), std::pair(0.0, 100.0));
    EXPECT_EQ(DashboardFigures::range(gpusBusy), std::pair(0.0, 100.0));
    EXPECT_EQ(DashboardFigures::range(activeRuns), std::nullopt);
    EXPECT_EQ(DashboardFigures::range(powerDraw), std::nullopt);
    EXPECT_EQ(DashboardFigures::range(openAlerts), std::nullopt);
}

// A pass that read no server, its only server offline or none configured, is a gap in the trends of what servers
// report, never a score of 80 or a draw of 0 W; the alerts are the program's own and keep their count.
TEST(DashboardFigures, SeriesLeaveAGapWhereNoServerWasRead)
{
    using enum ODDashKPIKind;
    const AppSnapshot read = withAlerts(repeated(critical, 1), {server("a", connected, {gpu(0, 60, 50, 200)})});
    const AppSnapshot deadBox = withAlerts(repeated(critical, 1), {server("dead-box", offline)});
    const AppSnapshot none = withAlerts(repeated(critical, 1), {});
    const QList<AppSnapshot> history{read, deadBox, none, read};
    for (const ODDashKPIKind kind : {labHealth, activeRuns, gpusBusy, powerDraw}) {
        SCOPED_TRACE(ODDashKPIKinds::key(kind).toStdString());
        const QList<double> values = DashboardFigures::series(kind, history);
        ASSERT_EQ(values.size(), 4);
        EXPECT_TRUE(std::isfinite(values[0]) && std::isfinite(values[3]));
        EXPECT_TRUE(std::isnan(values[1]) && std::isnan(values[2]));
    }
    EXPECT_EQ(DashboardFigures::series(labHealth, {read}), QList<double>{85});
    EXPECT_EQ(DashboardFigures::series(openAlerts, history), QList<double>({1, 1, 1, 1}));
}

TEST(ODDashFrRow, CardsShareTheRowByOnePointSixToOneAndTakeTheTallerHeight)
{
    // A card as tall as its text: 120 pixels at 400 wide or more, taller as it is squeezed.
    const auto card = [](qreal natural) -> LayoutChild {
        return [natural](const ProposedSize& p) {
            const qreal width = p.width.value_or(400);
            return QSizeF(width, width >= 400 ? natural : natural * 2);
        };
    };
    const QList<LayoutChild> row = {card(120), card(90)};
    const ODFrRow fr = dashCardRow();

    const QList<qreal> widths = fr.widths(812, 2);
    ASSERT_EQ(widths.size(), 2);
    EXPECT_NEAR(widths[0], 492.3, 0.05);
    EXPECT_NEAR(widths[1], 307.7, 0.05);
    // The narrow card wraps to 180 at 307.7 and sets the height of both.
    EXPECT_EQ(fr.sizeThatFits(ProposedSize{812, std::nullopt}, row), QSizeF(812, 180));
    const QList<LayoutPlacement> placed = fr.placeSubviews(QRectF(0, 0, 812, 180), row);
    ASSERT_EQ(placed.size(), 2);
    EXPECT_NEAR(placed[1].origin.x(), 492.3 + 12, 0.05);
    EXPECT_EQ(placed[0].proposal.height, 180);
    EXPECT_EQ(placed[1].proposal.height, 180);

    // No width is a width of 10; an infinite one gives the cards' natural widths and the gap.
    EXPECT_EQ(fr.sizeThatFits(ProposedSize::unspecified(), row).width(), 10);
    EXPECT_EQ(fr.sizeThatFits(ProposedSize{std::numeric_limits<qreal>::infinity(), std::nullopt}, row),
              QSizeF(400 + 12 + 400, 120));
}

} // namespace
} // namespace kestrov
