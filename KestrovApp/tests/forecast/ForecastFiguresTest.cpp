// What the forecast screen shows: the worked example at noon, the edge cases of the banner, the strip's
// colours and cells, the GPU rows and the warning's plurals. Wall times are read in UTC.
#include "screens/forecast/ForecastFigures.h"

#include "forecast/ForecastEngine.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace kestrov;
using namespace kestrov::ForecastFigures;
using namespace Qt::StringLiterals;

namespace {

const QDateTime noon = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

QDateTime at(int hour, int minute)
{
    return QDateTime(QDate(2026, 3, 10), QTime(hour, minute), Qt::UTC);
}

ServerSummary server(const QString& name, int gpus)
{
    ServerSummary summary{.name = name, .state = ServerConnectionState::connected};
    for (int i = 0; i < gpus; ++i)
        summary.gpus.append(GPUStat{.index = i, .name = u"A100 %1"_s.arg(i)});
    return summary;
}

TrainingRun run(const QString& name, RunStatus status, const QDateTime& startedAt, std::optional<double> eta = {})
{
    return {.name = name, .serverName = u"node1"_s, .status = status, .startedAt = startedAt, .etaSeconds = eta};
}

ForecastResult forecastOf(const QList<ServerSummary>& servers, const QList<TrainingRun>& runs)
{
    return ForecastEngine::forecast({.servers = servers, .runs = runs}, ForecastConfig::defaults(), noon);
}

class ForecastFiguresTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        qputenv("TZ", "UTC");
        tzset();
    }
};

// node1 with two busy GPUs and one queued run, at noon.
ForecastResult workedExample()
{
    return forecastOf({server(u"node1"_s, 2)},
                      {run(u"B"_s, RunStatus::warmingUp, at(11, 45), 1200), run(u"C"_s, RunStatus::queued, at(11, 50)),
                       run(u"A"_s, RunStatus::running, at(10, 30))});
}

TEST_F(ForecastFiguresTest, TheWorkedExample)
{
    const ForecastResult forecast = workedExample();
    const Banner shown = banner(forecast, noon);
    EXPECT_EQ(shown.tone, Tone::busy);
    EXPECT_EQ(shown.icon, u"clock.arrow.circlepath"_s);
    EXPECT_EQ(shown.headline, u"Best window: 1 GPU free 12:20"_s);
    EXPECT_EQ(shown.chips,
              (QList<StatChip>{{u"FREE"_s, u"0/2"_s, Tone::free},
                               {u"BUSY"_s, u"2/2"_s, Tone::busy},
                               {u"QUEUED"_s, u"1"_s, Tone::contention}}));

    QList<Tone> strip;
    for (const AvailabilityBucket& bucket : forecast.availabilityStrip)
        strip.append(stripTone(bucket.busyFraction));
    QList<Tone> expected{Tone::contention, Tone::busy, Tone::busy, Tone::busy, Tone::busy};
    expected.resize(48, Tone::free);
    EXPECT_EQ(strip, expected);

    QStringList labels;
    for (const HourLabel& label : hourLabels(forecast.availabilityStrip))
        labels.append(label.text);
    EXPECT_EQ(
        labels,
        (QStringList{u"12:00"_s, u"15:00"_s, u"18:00"_s, u"21:00"_s, u"00:00"_s, u"03:00"_s, u"06:00"_s, u"09:00"_s}));
    EXPECT_EQ(hourLabels(forecast.availabilityStrip)[1].bucket, 6);

    ASSERT_EQ(forecast.gpuForecasts.size(), 2);
    EXPECT_EQ(gpuRow(forecast.gpuForecasts[0]),
              (GPURow{u"node1  GPU 0"_s, u"A100 0"_s, false, u"Free at 14:30"_s, u"~2h 30m"_s, Tone::busy, true}));
    EXPECT_EQ(gpuRow(forecast.gpuForecasts[1]),
              (GPURow{u"node1  GPU 1"_s, u"A100 1"_s, true, u"Free at 12:20"_s, u"~20m"_s, Tone::busy, false}));
    EXPECT_EQ(queueWarning(forecast.queueDepth, forecast.busyNow),
              u"2 GPUs occupied + 1 job waiting. New launches will queue immediately."_s);
    EXPECT_EQ(
        footnote(ForecastConfig::defaults()),
        u"ETAs marked \u2713 are reported by the job; others are estimated from the 4-hour average job length."_s);
}

TEST_F(ForecastFiguresTest, WithoutGPUs)
{
    const ForecastResult none = forecastOf({}, {});
    const Banner shown = banner(none, noon);
    EXPECT_EQ(shown.tone, Tone::unknown);
    EXPECT_EQ(shown.icon, u"questionmark.circle"_s);
    EXPECT_EQ(shown.headline, u"No GPU data available"_s);
    EXPECT_EQ(shown.chips, (QList<StatChip>{{u"FREE"_s, u"0/0"_s, Tone::free}, {u"BUSY"_s, u"0/0"_s, Tone::busy}}));
    ASSERT_EQ(none.availabilityStrip.size(), 48);
    for (const AvailabilityBucket& bucket : none.availabilityStrip)
        EXPECT_EQ(stripTone(bucket.busyFraction), Tone::free);
    EXPECT_EQ(queueWarning(none.queueDepth, none.busyNow), std::nullopt) << "an empty queue warns of nothing";

    const ForecastResult queued
        = forecastOf({}, {run(u"C"_s, RunStatus::queued, at(11, 0)), run(u"D"_s, RunStatus::queued, at(11, 5))});
    EXPECT_EQ(banner(queued, noon).chips.last(), (StatChip{u"QUEUED"_s, u"2"_s, Tone::contention}));
    EXPECT_EQ(queueWarning(queued.queueDepth, queued.busyNow),
              u"0 GPUs occupied + 2 jobs waiting. New launches will queue immediately."_s);
    EXPECT_EQ(queueWarning(1, 1), u"1 GPU occupied + 1 job waiting. New launches will queue immediately."_s);
}

TEST_F(ForecastFiguresTest, FreeGPUsLaunchNow)
{
    const ForecastResult free = forecastOf({server(u"node1"_s, 2)}, {run(u"A"_s, RunStatus::running, at(11, 0))});
    const Banner shown = banner(free, noon);
    EXPECT_EQ(shown.tone, Tone::free);
    EXPECT_EQ(shown.icon, u"bolt.fill"_s);
    EXPECT_EQ(shown.chips.size(), 2) << "no QUEUED chip without a queue";
    const GPURow idle = gpuRow(free.gpuForecasts[1]);
    EXPECT_EQ(idle, (GPURow{u"node1  GPU 1"_s, u"A100 1"_s, false, u"Available now"_s, u"Free"_s, Tone::free, false}));
}

struct WindowCase {
    const char* name;
    qint64 msAhead;
    Tone tone;
};

class ForecastBannerWindow : public ForecastFiguresTest, public ::testing::WithParamInterface<WindowCase> { };

TEST_P(ForecastBannerWindow, OpensNowUnderASecondAhead)
{
    ForecastResult forecast;
    forecast.recommendation.kind = LaunchRecommendation::WindowAvailable{1, noon.addMSecs(GetParam().msAhead)};
    EXPECT_EQ(banner(forecast, noon).tone, GetParam().tone);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         ForecastBannerWindow,
                         ::testing::Values(WindowCase{"past", -60000, Tone::free},
                                           WindowCase{"halfASecond", 500, Tone::free},
                                           WindowCase{"oneSecond", 1000, Tone::busy},
                                           WindowCase{"later", 1200000, Tone::busy}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ForecastStrip, ColoursByBusyFraction)
{
    const QList<std::pair<double, Tone>> cases{
        {0, Tone::free},      {0.2499, Tone::free},     {0.25, Tone::busy},      {0.5, Tone::busy},
        {0.7499, Tone::busy}, {0.75, Tone::contention}, {1.0, Tone::contention}, {1.5, Tone::contention}};
    for (const auto& [fraction, tone] : cases)
        EXPECT_EQ(stripTone(fraction), tone) << fraction;
    EXPECT_DOUBLE_EQ(stripOpacity(Tone::free), 0.7);
    EXPECT_DOUBLE_EQ(stripOpacity(Tone::contention), 0.75);
}

TEST(ForecastStrip, CellsShareTheWidthBetweenTheirGaps)
{
    const StripGeometry wide = stripGeometry(600, 26, 48);
    EXPECT_DOUBLE_EQ(wide.cellWidth, (600 - 1.5 * 47) / 48);
    EXPECT_DOUBLE_EQ(wide.barHeight, 8);
    EXPECT_DOUBLE_EQ(wide.labelWidth, 6 * wide.cellWidth + 5 * 1.5);
    const StripGeometry low = stripGeometry(100, 20, 1);
    EXPECT_DOUBLE_EQ(low.cellWidth, 100 - 1.5) << "a single bucket still leaves one gap";
    EXPECT_DOUBLE_EQ(low.drawnBarHeight, 8) << "bars are never under 8";
    EXPECT_DOUBLE_EQ(stripGeometry(100, 44, 0).cellWidth, 98.5);
}

} // namespace
