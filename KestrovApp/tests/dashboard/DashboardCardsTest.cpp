// The four cards' figures as pure functions of the snapshot and history, and the glow chart drawn into an image.
#include "DashboardFixtures.h"
#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/dashboard/EventFeedFigures.h"
#include "screens/dashboard/GPUConstellationFigures.h"
#include "screens/dashboard/ODDashFeedList.h"
#include "screens/dashboard/ODDashGlowChart.h"
#include "screens/dashboard/ODDashNetworkCard.h"
#include "screens/dashboard/PerimeterFigures.h"
#include "screens/dashboard/ThroughputFigures.h"
#include "views/LineLimitedText.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrov {
namespace {

using namespace dashboard_test;
using namespace Qt::StringLiterals;

// ---- GPU constellation ----

TEST(DashGPUConstellation, CountsDevicesSumsPowerAndNamesEachServer)
{
    GPUStat h100 = gpu(1, 10, 50, 300.2);
    h100.name = u"H100"_s;
    AppSnapshot snapshot;
    snapshot.servers = {server(u"lab-a"_s, ServerConnectionState::connected, {gpu(0, 10, 50, 250.4), h100}),
                        server(u"lab-b"_s, ServerConnectionState::offline)};
    EXPECT_EQ(GPUConstellationFigures::powerText(snapshot), u"Σ 551 W"_s);
    EXPECT_EQ(GPUConstellationFigures::serverSummary(snapshot.servers[0]), u"lab-a · 2 GPU models"_s)
        << "an A100 and an H100 are not two A100s";
    snapshot.servers[0].gpus[1].name = snapshot.servers[0].gpus[0].name;
    EXPECT_EQ(GPUConstellationFigures::serverSummary(snapshot.servers[0]), u"lab-a · 2× NVIDIA A100"_s);
    EXPECT_EQ(GPUConstellationFigures::serverSummary(snapshot.servers[1]), u"lab-b · offline"_s);
    snapshot.servers[1].state = ServerConnectionState::connected;
    EXPECT_EQ(GPUConstellationFigures::serverSummary(snapshot.servers[1]), u"lab-b · no GPU telemetry"_s);
    EXPECT_EQ(GPUConstellationFigures::bars(snapshot).size(), 2);
    EXPECT_EQ(GPUConstellationFigures::eyebrowText(2), u"GPU Constellation · 2 devices"_s);
    EXPECT_EQ(GPUConstellationFigures::eyebrowText(1), u"GPU Constellation · 1 device"_s);
    EXPECT_EQ(GPUConstellationFigures::eyebrowText(0), u"GPU Constellation · 0 devices"_s);
}

// Without a server read there is no draw to sum, not a draw of 0 W.
TEST(DashGPUConstellation, GivesNoPowerWhileNoServerWasRead)
{
    AppSnapshot snapshot;
    EXPECT_EQ(GPUConstellationFigures::powerText(snapshot), std::nullopt) << "no server at all";
    snapshot.servers = {server(u"dead-box"_s, ServerConnectionState::offline)};
    EXPECT_EQ(GPUConstellationFigures::powerText(snapshot), std::nullopt) << "the only server offline";
    snapshot.servers.append(server(u"lab-a"_s, ServerConnectionState::connected));
    EXPECT_EQ(GPUConstellationFigures::powerText(snapshot), u"Σ 0 W"_s) << "a server read without GPUs draws 0 W";
}

struct BarCase {
    double utilization;
    QColor color;
    double height;
    const char* figure;
};

class DashGPUBarLevels : public ::testing::TestWithParam<BarCase> { };

TEST_P(DashGPUBarLevels, ColourHeightAndFigureFollowTheUtilisation)
{
    const BarCase c = GetParam();
    EXPECT_EQ(GPUConstellationFigures::levelColor(c.utilization), c.color) << c.utilization;
    EXPECT_DOUBLE_EQ(GPUConstellationFigures::barHeight(c.utilization), c.height) << c.utilization;
    const ODDashGPUEntry entry{server(u"gpu-lab"_s), gpu(3, c.utilization)};
    EXPECT_EQ(GPUConstellationFigures::bar(entry).figure, QString::fromUtf8(c.figure)) << c.utilization;
}

INSTANTIATE_TEST_SUITE_P(Bounds,
                         DashGPUBarLevels,
                         ::testing::Values(BarCase{85.01, ODColor::red, 6 + 88 * 0.8501, "85%"},
                                           BarCase{85, ODColor::teal, 6 + 88 * 0.85, "85%"},
                                           BarCase{60, ODColor::purple, 6 + 88 * 0.6, "60%"},
                                           BarCase{30, ODColor::textTertiary, 6 + 88 * 0.3, "30%"},
                                           BarCase{0, ODColor::textTertiary, 6, "0%"},
                                           BarCase{100, ODColor::red, 94, "100%"},
                                           BarCase{49.5, ODColor::purple, 6 + 88 * 0.495, "50%"},
                                           BarCase{57.5, ODColor::purple, 6 + 88 * 0.575, "58%"},
                                           BarCase{std::numeric_limits<double>::quiet_NaN(), ODColor::textTertiary, 6,
                                                   "—%"}));

TEST(DashGPUConstellation, LabelsABarByTheServersInitialAndTheGPUIndex)
{
    EXPECT_EQ(GPUConstellationFigures::bar({server(u"gpu-lab"_s), gpu(0, 0)}).label, u"G·0"_s);
    EXPECT_EQ(GPUConstellationFigures::bar({server(u""_s), gpu(2, 0)}).label, u"S·2"_s);
    const ServerSummary lab = server(u"lab"_s);
    EXPECT_EQ(GPUConstellationFigures::bar({lab, gpu(2, 0)}).key,
              lab.id.toString(QUuid::WithoutBraces).toUpper() + u"-2"_s);
}

// ---- Live event feed ----

LabEvent event(const QString& id, qint64 second, const QString& message = {}, const QString& title = u"title"_s)
{
    LabEvent e;
    e.id = id;
    e.timestamp = QDateTime::fromSecsSinceEpoch(1'700'000'000 + second, Qt::UTC);
    e.message = message;
    e.title = title;
    return e;
}

QStringList ids(const QList<LabEvent>& events)
{
    QStringList found;
    for (const LabEvent& e : events)
        found << e.id;
    return found;
}

TEST(DashEventFeed, ShowsTheEightNewestNewestFirstWithTiesInSnapshotOrder)
{
    AppSnapshot snapshot;
    for (int i = 0; i < 20; ++i)
        snapshot.labEvents.append(event(QString::number(i), i));
    EXPECT_EQ(ids(EventFeedFigures::events(snapshot)), (QStringList{"19", "18", "17", "16", "15", "14", "13", "12"}));

    snapshot.labEvents = {event(u"a"_s, 5), event(u"b"_s, 9), event(u"c"_s, 5)};
    EXPECT_EQ(ids(EventFeedFigures::events(snapshot)), (QStringList{"b", "a", "c"}));
    EXPECT_TRUE(EventFeedFigures::events({}).isEmpty());
}

TEST(DashEventFeed, RowTextIsTheMessageOrElseTheTitle)
{
    EXPECT_EQ(EventFeedFigures::rowText(event(u"1"_s, 0, u"disk full"_s)), u"disk full"_s);
    EXPECT_EQ(EventFeedFigures::rowText(event(u"1"_s, 0, u""_s, u"Run started"_s)), u"Run started"_s);
    EXPECT_EQ(EventFeedFigures::rowText(event(u"1"_s, 0, u"  "_s, u"Run started"_s)), u"  "_s);
    EXPECT_EQ(EventFeedFigures::dotColor(AlertSeverity::critical), ODColor::red);
    EXPECT_EQ(EventFeedFigures::dotColor(AlertSeverity::warning), ODColor::amber);
    EXPECT_EQ(EventFeedFigures::dotColor(AlertSeverity::info), ODColor::teal);
    EXPECT_EQ(ODFmt::clock(QDateTime(QDate(2026, 3, 1), QTime(9, 5, 7), Qt::LocalTime)), u"09:05:07"_s);
}

// ---- Training throughput ----

TrainingRun training(const QString& name, RunStatus status, double throughput, bool signal)
{
    TrainingRun r = run(name, status);
    r.throughput = throughput;
    if (signal)
        r.currentLoss = 0.5;
    return r;
}

struct TopRunCase {
    const char* name;
    QList<TrainingRun> runs;
    const char* expected; // "" for none
};

class DashTopRun : public ::testing::TestWithParam<TopRunCase> { };

TEST_P(DashTopRun, PicksTheRunThatStandsForTheLabsTraining)
{
    AppSnapshot snapshot;
    snapshot.runs = GetParam().runs;
    const std::optional<TrainingRun> top = ThroughputFigures::topRun(snapshot);
    EXPECT_EQ(top ? top->name : QString(), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Rules,
                         DashTopRun,
                         ::testing::Values(TopRunCase{"SignalBeatsFasterWithout",
                                                      {training(u"slow"_s, RunStatus::running, 95, true),
                                                       training(u"fast"_s, RunStatus::running, 120.4, true),
                                                       training(u"busy"_s, RunStatus::running, 300, false)},
                                                      "fast"},
                                           TopRunCase{"EqualThroughputKeepsTheFirst",
                                                      {training(u"first"_s, RunStatus::stalled, 50, true),
                                                       training(u"second"_s, RunStatus::running, 50, true)},
                                                      "first"},
                                           TopRunCase{"WithoutSignalTheFastestActive",
                                                      {training(u"idle"_s, RunStatus::idle, 900, true),
                                                       training(u"a"_s, RunStatus::warmingUp, 10, false),
                                                       training(u"b"_s, RunStatus::running, 40, false)},
                                                      "b"},
                                           TopRunCase{"NoActiveRunTheFirstRun",
                                                      {training(u"done"_s, RunStatus::completed, 0, false),
                                                       training(u"queued"_s, RunStatus::queued, 0, true)},
                                                      "done"},
                                           TopRunCase{"NoRunNone", {}, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DashThroughput, SeriesTakesTheRunsThroughputOrLastMetricAndClosesGaps)
{
    const TrainingRun chosen = training(u"r"_s, RunStatus::running, 100, true);
    auto sample = [&](std::optional<double> throughput, QList<double> metrics = {}) {
        AppSnapshot s;
        s.runs = {training(u"other"_s, RunStatus::running, 5, true)};
        if (throughput) {
            TrainingRun r = chosen;
            r.throughput = *throughput;
            for (double m : metrics)
                r.metrics.append(TrainingMetric{.throughput = m});
            s.runs.append(r);
        }
        return s;
    };
    const QList<AppSnapshot> history{sample(80),    sample(std::nullopt), sample(0, {7, 3}),
                                     sample(0, {}), sample(0, {2, 0}),    sample(90)};
    EXPECT_EQ(ThroughputFigures::series(chosen, history), (QList<double>{80, 3, 0, 90}));
}

TEST(DashThroughput, CardFormsFollowTheRunAndItsSeries)
{
    AppSnapshot now;
    EXPECT_EQ(ThroughputFigures::card(now, {}).eyebrow, (ODEyebrowValue{u"Training Throughput"_s, {}, ODColor::teal}));
    EXPECT_EQ(ThroughputFigures::card(now, {}).empty->title, u"No active runs"_s);

    now.runs = {training(u"bert"_s, RunStatus::running, 120.4, true)};
    const ThroughputFigures::Card warming = ThroughputFigures::card(now, {now});
    EXPECT_EQ(warming.eyebrow, (ODEyebrowValue{u"Training Throughput · bert"_s, u"120 samples/s"_s, ODColor::cyan}));
    EXPECT_EQ(warming.empty,
              (ODEmptyStateValue{u"Warming up"_s, u"Throughput trend will appear once bert reports a few samples."_s}));

    now.runs = {training(u"burn"_s, RunStatus::running, 0, false)};
    EXPECT_EQ(ThroughputFigures::card(now, {now}).empty->title, u"No active training runs"_s);
    EXPECT_TRUE(ThroughputFigures::card(now, {now}).empty->hint.startsWith(u"burn is using the GPU"_s));

    AppSnapshot earlier = now;
    earlier.runs[0].throughput = 40;
    now.runs[0].throughput = 60;
    const ThroughputFigures::Card charted = ThroughputFigures::card(now, {earlier, now});
    EXPECT_FALSE(charted.empty) << "a run without signal is charted once its history has two values";
    EXPECT_EQ(charted.series, (QList<double>{40, 60}));
}

// ---- Glow chart ----

TEST(DashEventFeed, AWrappedTextHasTwoPixelsBetweenItsLines)
{
    const QString text = u"Training run resnet-152 on gpu-lab-a finished after 14 hours with a final loss of 0.0213 "
                         u"and was copied to the archive"_s;
    const qreal line = QFontMetricsF(ODFont::title(11, QFont::Medium)).lineSpacing();
    for (const qreal width : {2000.0, 420.0, 260.0}) {
        const qsizetype lines = ODDashFeedList::textLines(text, width).size();
        ASSERT_GE(lines, 1);
        EXPECT_DOUBLE_EQ(ODDashFeedList::textHeight(text, width), lines * line + (lines - 1) * 2.0) << width;
    }
    EXPECT_GE(ODDashFeedList::textLines(text, 260).size(), 3) << "the narrow row wraps";
}

TEST(DashPerimeter, TheSentenceHasThreePixelsBetweenItsLines)
{
    ODDashNetworkCard card([](AppSection) {});
    EXPECT_DOUBLE_EQ(card.sentence()->extraLineSpacing(), 3);
}

TEST(DashGlowChart, PlacesValuesAgainstAPeakOfAtLeastOne)
{
    EXPECT_DOUBLE_EQ(ODDashGlowChart::peak({0.2, 0.6}), 1);
    EXPECT_DOUBLE_EQ(ODDashGlowChart::peak({50, 100}), 100);
    EXPECT_DOUBLE_EQ(ODDashGlowChart::peak({}), 1);
    EXPECT_EQ(ODDashGlowChart::points({50, 100}, {200, 100}), (QList<QPointF>{{0, 50}, {200, 0}}));
    EXPECT_EQ(ODDashGlowChart::points({0.2, 0.6}, {200, 100}), (QList<QPointF>{{0, 80}, {200, 40}}));
    EXPECT_EQ(ODDashGlowChart::points({5, 5}, {200, 100}), (QList<QPointF>{{0, 0}, {200, 0}}));
    EXPECT_EQ(ODDashGlowChart::points({-3, 4}, {200, 100}), (QList<QPointF>{{0, 100}, {200, 0}}));
    EXPECT_EQ(ODDashGlowChart::points({7}, {200, 100}), (QList<QPointF>{{0, 0}}));
}

QImage rendered(const QList<double>& series)
{
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ODDashGlowChart::paint(painter, QRectF(0, 0, 200, 100), {series, ODColor::cyan});
    return image;
}

TEST(DashGlowChart, DrawsItsLastPointAtTheRightEdgeAndNothingForAnEmptySeries)
{
    const QImage chart = rendered({20, 100});
    // The dot on the last value sits at the top right corner, in the tint.
    const QColor dot = chart.pixelColor(198, 1);
    EXPECT_GT(dot.alpha(), 200);
    EXPECT_GT(dot.green(), dot.red());
    // Above the line at the left there is only the faint glow, under it the area.
    EXPECT_LT(chart.pixelColor(2, 40).alpha(), 40);
    EXPECT_GT(chart.pixelColor(100, 95).alpha(), 0);

    const QImage empty = rendered({});
    QImage clear(empty.size(), empty.format());
    clear.fill(Qt::transparent);
    EXPECT_EQ(empty, clear);
}

// ---- Network perimeter ----

NetworkConnectionStat
socket(const QString& remote, std::optional<double> agentScore = {}, const QString& local = u"10.0.0.5:22"_s)
{
    NetworkConnectionStat c;
    c.localAddress = local;
    c.remoteAddress = remote;
    c.threatScore = agentScore;
    return c;
}

SSHAuthEvent signIn(const QString& type, qint64 attempts, const QString& ip = u"203.0.113.9"_s)
{
    SSHAuthEvent e;
    e.type = type;
    e.attemptCount = attempts;
    e.remoteIP = ip;
    return e;
}

struct PerimeterCase {
    const char* name;
    QList<NetworkConnectionStat> connections;
    QList<SSHAuthEvent> events;
    QList<NetworkInsight> insights;
    qsizetype threats;
    qint64 fails;
    const char* sentence;
};

class DashPerimeter : public ::testing::TestWithParam<PerimeterCase> { };

TEST_P(DashPerimeter, CountsSocketsThreatsAndFailedSignIns)
{
    const PerimeterCase& c = GetParam();
    AppSnapshot snapshot;
    NetworkSummary summary;
    summary.connections = c.connections;
    summary.sshEvents = c.events;
    summary.insights = c.insights;
    snapshot.networkSummaries = {summary};
    const PerimeterFigures::Figures figures = PerimeterFigures::figures(snapshot);
    EXPECT_EQ(figures.active, c.connections.size());
    EXPECT_EQ(figures.threats, c.threats);
    EXPECT_EQ(figures.sshFails, c.fails);
    EXPECT_EQ(figures.sentence, QString::fromUtf8(c.sentence));
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    DashPerimeter,
    ::testing::Values(PerimeterCase{"AgentScoreOnTheBound",
                                    {socket(u"198.51.100.4:5000"_s, 0.3)},
                                    {},
                                    {},
                                    1,
                                    0,
                                    "1 threat-scored connection across 1 server."},
                      PerimeterCase{"AgentScoreJustBelow",
                                    {socket(u"198.51.100.4:5000"_s, 0.29)},
                                    {},
                                    {},
                                    0,
                                    0,
                                    "No active threats or SSH pressure detected this window."},
                      PerimeterCase{"AgentScoreAboveOneCounts",
                                    {socket(u"198.51.100.4:5000"_s, 1.7), socket(u"198.51.100.5:5000"_s, 0.9)},
                                    {},
                                    {},
                                    2,
                                    0,
                                    "2 threat-scored connections across 1 server."},
                      PerimeterCase{"LoopbackAndSameHostNeverCount",
                                    {socket(u"127.0.0.1:5000"_s), socket(u"[::1]:5000"_s), socket(u"0.0.0.0:0"_s),
                                     socket(u"10.0.0.5:6000"_s)},
                                    {signIn(u"failed"_s, 50, u"127.0.0.1"_s), signIn(u"failed"_s, 50, u"10.0.0.5"_s)},
                                    {},
                                    0,
                                    100,
                                    "100 failed or invalid-user SSH attempts recorded this window."},
                      PerimeterCase{"TwoSocketsToOneHostCountTwice",
                                    {socket(u"203.0.113.9:40000"_s), socket(u"203.0.113.9:40001"_s)},
                                    {signIn(u"failed"_s, 9)},
                                    {},
                                    2,
                                    9,
                                    "2 threat-scored connections across 1 server."},
                      PerimeterCase{"FailsAndInvalidUsersAddAsReported",
                                    {},
                                    {signIn(u"failed"_s, 3), signIn(u"invalid_user"_s, 2), signIn(u"success"_s, 10),
                                     signIn(u"failed"_s, 0), signIn(u"probe"_s, 4)},
                                    {},
                                    0,
                                    5,
                                    "5 failed or invalid-user SSH attempts recorded this window."},
                      PerimeterCase{"OneFailIsSingular",
                                    {},
                                    {signIn(u"invalid_user"_s, 1)},
                                    {},
                                    0,
                                    1,
                                    "1 failed or invalid-user SSH attempt recorded this window."},
                      PerimeterCase{"AnInsightComesFirst",
                                    {socket(u"198.51.100.4:5000"_s, 0.8)},
                                    {signIn(u"failed"_s, 3)},
                                    {NetworkInsight{.detail = u"Brute force from 198.51.100.4"_s}},
                                    1,
                                    3,
                                    "Brute force from 198.51.100.4"}),
    [](const auto& info) { return std::string(info.param.name); });

// The user's view keeps only the user's sockets and no sign-in events: its quiet sentence says what it shows, while
// what it does hold is reported as in the lab's view.
struct OwnViewCase {
    const char* name;
    QList<NetworkConnectionStat> connections;
    QList<NetworkInsight> insights;
    bool ownView;
    const char* sentence;
};

class DashPerimeterOwnView : public ::testing::TestWithParam<OwnViewCase> { };

TEST_P(DashPerimeterOwnView, SaysWhatTheViewShowsRatherThanAllQuiet)
{
    const OwnViewCase& c = GetParam();
    AppSnapshot snapshot;
    NetworkSummary summary;
    summary.connections = c.connections;
    summary.insights = c.insights;
    snapshot.networkSummaries = {summary};
    EXPECT_EQ(PerimeterFigures::figures(snapshot, c.ownView).sentence, QString::fromUtf8(c.sentence));
}

INSTANTIATE_TEST_SUITE_P(
    Sentences,
    DashPerimeterOwnView,
    ::testing::Values(
        OwnViewCase{"LabViewQuiet", {}, {}, false, "No active threats or SSH pressure detected this window."},
        OwnViewCase{"OwnViewQuiet", {}, {}, true, "This view shows your own processes, runs and sockets."},
        OwnViewCase{"OwnViewCalmSockets",
                    {socket(u"198.51.100.4:5000"_s, 0.1)},
                    {},
                    true,
                    "This view shows your own processes, runs and sockets."},
        OwnViewCase{"OwnViewThreat",
                    {socket(u"198.51.100.4:5000"_s, 0.8)},
                    {},
                    true,
                    "1 threat-scored connection across 1 server."},
        OwnViewCase{"OwnViewInsight",
                    {},
                    {NetworkInsight{.detail = u"ana's notebook is reachable from outside"_s}},
                    true,
                    "ana's notebook is reachable from outside"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DashPerimeter, ThreatsAcrossSeveralSummariesNameTheirCount)
{
    AppSnapshot snapshot;
    NetworkSummary one;
    one.connections = {socket(u"198.51.100.4:5000"_s, 0.5)};
    snapshot.networkSummaries = {one, one, NetworkSummary{}};
    EXPECT_EQ(PerimeterFigures::figures(snapshot).sentence, u"2 threat-scored connections across 3 servers."_s);
    EXPECT_EQ(PerimeterFigures::figures({}),
              (PerimeterFigures::Figures{0, 0, 0, u"No active threats or SSH pressure detected this window."_s}));
}

} // namespace
} // namespace kestrov
