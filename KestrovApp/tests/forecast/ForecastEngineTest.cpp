// The GPU availability forecast: the worked example end to end, which runs take which GPUs, the ETA
// rules, the strip's shares, the recommendation's kinds and texts, and the duration texts. Times are
// fixed, and wall times are read in UTC.
#include "forecast/ForecastEngine.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>

using namespace kestrov;

namespace {

const QDateTime noon = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

QDateTime at(int hour, int minute)
{
    return QDateTime(QDate(2026, 3, 10), QTime(hour, minute), Qt::UTC);
}

ServerSummary server(const QString& name, int gpus, ServerConnectionState state = ServerConnectionState::connected)
{
    ServerSummary summary{.name = name, .state = state};
    for (int i = 0; i < gpus; ++i)
        summary.gpus.append(GPUStat{.index = 10 + i, .name = QStringLiteral("A100 %1").arg(i)});
    return summary;
}

TrainingRun run(const QString& name,
                const QString& serverName,
                RunStatus status,
                const QDateTime& startedAt,
                std::optional<double> eta = std::nullopt)
{
    return {.name = name, .serverName = serverName, .status = status, .startedAt = startedAt, .etaSeconds = eta};
}

ForecastResult forecastOf(const QList<ServerSummary>& servers, const QList<TrainingRun>& runs)
{
    return ForecastEngine::forecast({.servers = servers, .runs = runs}, ForecastConfig::defaults(), noon);
}

class Forecast : public ::testing::Test {
protected:
    // Before the first wall time is formatted, which fixes the zone for the process.
    static void SetUpTestSuite()
    {
        qputenv("TZ", "UTC");
        tzset();
    }
};

TEST_F(Forecast, ReproducesTheWorkedExample)
{
    const ForecastResult result = forecastOf(
        {server(QStringLiteral("node1"), 2), server(QStringLiteral("node2"), 4, ServerConnectionState::offline)},
        {run(QStringLiteral("B"), QStringLiteral("node1"), RunStatus::warmingUp, at(11, 45), 1200),
         run(QStringLiteral("C"), QStringLiteral("node1"), RunStatus::queued, at(11, 50)),
         run(QStringLiteral("A"), QStringLiteral("node1"), RunStatus::running, at(10, 30))});

    const QList<GPUForecast> expected{{.id = QStringLiteral("node1/GPU0"),
                                       .serverName = QStringLiteral("node1"),
                                       .gpuIndex = 0,
                                       .gpuName = QStringLiteral("A100 0"),
                                       .secondsToFree = 9000,
                                       .projectedFreeAt = at(14, 30),
                                       .etaIsReal = false},
                                      {.id = QStringLiteral("node1/GPU1"),
                                       .serverName = QStringLiteral("node1"),
                                       .gpuIndex = 1,
                                       .gpuName = QStringLiteral("A100 1"),
                                       .secondsToFree = 1200,
                                       .projectedFreeAt = at(12, 20),
                                       .etaIsReal = true}};
    EXPECT_EQ(result.gpuForecasts, expected);
    EXPECT_EQ(result.totalGPUs, 2);
    EXPECT_EQ(result.freeNow, 0);
    EXPECT_EQ(result.busyNow, 2);
    EXPECT_EQ(result.queueDepth, 1);
    EXPECT_EQ(result.generatedAt, noon);

    ASSERT_EQ(result.availabilityStrip.size(), 48);
    EXPECT_NEAR(result.availabilityStrip[0].busyFraction, 0.5 + 1200.0 / 1800 / 2, 1e-12);
    for (int b = 1; b <= 4; ++b)
        EXPECT_DOUBLE_EQ(result.availabilityStrip[b].busyFraction, 0.5) << "bucket " << b;
    for (int b = 5; b < 48; ++b)
        EXPECT_EQ(result.availabilityStrip[b].busyFraction, 0.0) << "bucket " << b;
    EXPECT_EQ(result.availabilityStrip[0].id, 0);
    EXPECT_EQ(result.availabilityStrip[0].bucketStart, noon);
    EXPECT_EQ(result.availabilityStrip[0].bucketEnd, at(12, 30));
    EXPECT_EQ(result.availabilityStrip[47].bucketStart, noon.addSecs(23 * 3600 + 1800));
    EXPECT_EQ(result.availabilityStrip[47].bucketEnd, noon.addDays(1));
    EXPECT_DOUBLE_EQ(result.availabilityStrip[1].freeFraction(), 0.5);

    EXPECT_EQ(result.recommendation,
              (LaunchRecommendation{LaunchRecommendation::WindowAvailable{1, at(12, 20)},
                                    QStringLiteral("Best window: 1 GPU free 12:20"),
                                    QStringLiteral("First slot opens in ~20m. 1 job(s) already queued.")}));
}

TEST_F(Forecast, OnlyConnectedServersContributeGPUsButEveryQueuedRunCounts)
{
    for (const ServerConnectionState state :
         {ServerConnectionState::degraded, ServerConnectionState::offline, ServerConnectionState::demo}) {
        const ForecastResult result
            = forecastOf({server(QStringLiteral("node1"), 2, state)},
                         {run(QStringLiteral("A"), QStringLiteral("node1"), RunStatus::running, at(11, 0)),
                          run(QStringLiteral("Q"), QStringLiteral("node1"), RunStatus::queued, at(11, 0))});
        EXPECT_TRUE(result.gpuForecasts.isEmpty());
        EXPECT_EQ(result.totalGPUs, 0);
        EXPECT_EQ(result.queueDepth, 1);
        EXPECT_EQ(result.recommendation,
                  (LaunchRecommendation{LaunchRecommendation::NoGPUsKnown{}, QStringLiteral("No GPU data available"),
                                        QStringLiteral("Connect a server to see availability forecasts.")}));
        ASSERT_EQ(result.availabilityStrip.size(), 48);
        EXPECT_TRUE(std::ranges::all_of(result.availabilityStrip,
                                        [](const AvailabilityBucket& b) { return b.busyFraction == 0; }));
    }
}

TEST_F(Forecast, EarliestStartedActiveRunsTakeTheGPUsInOrder)
{
    const QString node = QStringLiteral("node1");
    const ForecastResult result
        = forecastOf({server(node, 2), server(QStringLiteral("node1 "), 1)},
                     {run(QStringLiteral("late"), node, RunStatus::running, at(11, 30), 100),
                      run(QStringLiteral("tie-first"), node, RunStatus::stalled, at(10, 0), 200),
                      run(QStringLiteral("tie-second"), node, RunStatus::running, at(10, 0), 300),
                      run(QStringLiteral("done"), node, RunStatus::completed, at(9, 0), 400),
                      run(QStringLiteral("failed"), node, RunStatus::failed, at(9, 0), 500),
                      run(QStringLiteral("idle"), node, RunStatus::idle, at(9, 0), 600)});

    // Same start: snapshot order; the third active run has no GPU; the name must match exactly.
    ASSERT_EQ(result.gpuForecasts.size(), 3);
    EXPECT_EQ(result.gpuForecasts[0].secondsToFree, 200);
    EXPECT_EQ(result.gpuForecasts[1].secondsToFree, 300);
    EXPECT_FALSE(result.gpuForecasts[2].isBusy());
    EXPECT_EQ(result.gpuForecasts[2].id, u"node1 /GPU0");
    EXPECT_EQ(result.busyNow, 2);
    EXPECT_EQ(result.freeNow, 1);
}

TEST_F(Forecast, ARunWithoutAPositiveETAIsEstimatedFromTheAverageJob)
{
    struct Case {
        const char* what;
        QDateTime startedAt;
        std::optional<double> eta;
        double secondsToFree;
        bool etaIsReal;
    };
    const Case cases[] = {
        {"no ETA", at(11, 0), std::nullopt, 10800, false},
        {"ETA 0", at(11, 0), 0.0, 10800, false},
        {"negative ETA", at(11, 0), -50.0, 10800, false},
        {"NaN ETA", at(11, 0), std::numeric_limits<double>::quiet_NaN(), 10800, false},
        {"real ETA", at(11, 0), 42.5, 42.5, true},
        {"started in the future", at(13, 0), std::nullopt, 14400, false},
        {"older than the average job", at(7, 0), std::nullopt, 0, false},
    };
    for (const Case& c : cases) {
        const ForecastResult result
            = forecastOf({server(QStringLiteral("n"), 1)},
                         {run(QStringLiteral("r"), QStringLiteral("n"), RunStatus::running, c.startedAt, c.eta)});
        ASSERT_EQ(result.gpuForecasts.size(), 1) << c.what;
        const GPUForecast& gpu = result.gpuForecasts[0];
        EXPECT_EQ(gpu.secondsToFree, c.secondsToFree) << c.what;
        EXPECT_EQ(gpu.etaIsReal, c.etaIsReal) << c.what;
        EXPECT_EQ(gpu.projectedFreeAt, noon.addMSecs(qint64(c.secondsToFree * 1000))) << c.what;
        EXPECT_TRUE(gpu.isBusy()) << c.what;
    }
}

TEST_F(Forecast, AFinishedEstimateStaysBusyAndOpensTheWindowNow)
{
    const ForecastResult result
        = forecastOf({server(QStringLiteral("n"), 1)},
                     {run(QStringLiteral("r"), QStringLiteral("n"), RunStatus::running, at(7, 0))});
    EXPECT_EQ(result.busyNow, 1);
    EXPECT_TRUE(
        std::ranges::all_of(result.availabilityStrip, [](const AvailabilityBucket& b) { return b.busyFraction == 0; }));
    EXPECT_EQ(result.recommendation,
              (LaunchRecommendation{LaunchRecommendation::WindowAvailable{1, noon},
                                    QStringLiteral("Best window: 1 GPU free 12:00"),
                                    QStringLiteral("First slot opens in ~now. ")}));
}

TEST_F(Forecast, ABusyDayFillsEveryBucketWithItsShareOfTheLab)
{
    const ForecastResult result
        = forecastOf({server(QStringLiteral("n"), 3)},
                     {run(QStringLiteral("a"), QStringLiteral("n"), RunStatus::running, at(11, 0), 30 * 3600.0),
                      run(QStringLiteral("b"), QStringLiteral("n"), RunStatus::running, at(11, 1), 1e300)});
    ASSERT_EQ(result.availabilityStrip.size(), 48);
    for (const AvailabilityBucket& bucket : result.availabilityStrip)
        EXPECT_DOUBLE_EQ(bucket.busyFraction, 2.0 / 3) << "bucket " << bucket.id;
    EXPECT_EQ(result.recommendation.headline, u"1 GPU free right now");
    // A far ETA still gives a valid date to show.
    EXPECT_TRUE(result.gpuForecasts[1].projectedFreeAt->isValid());

    const ForecastResult crowded
        = forecastOf({server(QStringLiteral("n"), 1)},
                     {run(QStringLiteral("a"), QStringLiteral("n"), RunStatus::running, at(11, 0), 1e9)});
    EXPECT_TRUE(std::ranges::all_of(crowded.availabilityStrip,
                                    [](const AvailabilityBucket& b) { return b.busyFraction == 1.0; }));
}

TEST_F(Forecast, RecommendationsNameTheFreeGPUsOrTheQueue)
{
    const QString n = QStringLiteral("n");
    EXPECT_EQ(
        forecastOf({server(n, 4)}, {run(QStringLiteral("a"), n, RunStatus::running, at(11, 0))}).recommendation,
        (LaunchRecommendation{LaunchRecommendation::WindowAvailable{3, noon}, QStringLiteral("3 GPUs free right now"),
                              QStringLiteral("Launch immediately for the best availability.")}));
    EXPECT_EQ(forecastOf({server(n, 1)}, {}).recommendation.headline, u"1 GPU free right now");

    // Without a queue the detail ends in ". ".
    const ForecastResult noQueue
        = forecastOf({server(n, 1)}, {run(QStringLiteral("a"), n, RunStatus::running, at(11, 0), 9000)});
    EXPECT_EQ(noQueue.recommendation.detail, u"First slot opens in ~2h 30m. ");
    EXPECT_EQ(noQueue.recommendation.headline, u"Best window: 1 GPU free 14:30");
}

TEST_F(Forecast, ACustomStripSplitsItsHorizonEvenly)
{
    ForecastConfig config;
    config.stripBuckets = 4;
    config.horizonSeconds = 3600;
    const AppSnapshot snapshot{.servers = {server(QStringLiteral("n"), 2)},
                               .runs
                               = {run(QStringLiteral("a"), QStringLiteral("n"), RunStatus::running, at(11, 0), 1350)}};
    const ForecastResult result = ForecastEngine::forecast(snapshot, config, noon);
    ASSERT_EQ(result.availabilityStrip.size(), 4);
    EXPECT_DOUBLE_EQ(result.availabilityStrip[0].busyFraction, 0.5);
    EXPECT_DOUBLE_EQ(result.availabilityStrip[1].busyFraction, 0.25);
    EXPECT_DOUBLE_EQ(result.availabilityStrip[2].busyFraction, 0.0);
    EXPECT_EQ(result.availabilityStrip[3].bucketEnd, at(13, 0));

    config.stripBuckets = 0;
    EXPECT_TRUE(ForecastEngine::forecast(snapshot, config, noon).availabilityStrip.isEmpty());
    config.stripBuckets = -3;
    EXPECT_TRUE(ForecastEngine::forecast(snapshot, config, noon).availabilityStrip.isEmpty());
}

TEST(ForecastDuration, ReadsAsMinutesAndHours)
{
    const std::pair<double, const char*> cases[] = {
        {0, "now"},
        {-5, "now"},
        {std::numeric_limits<double>::quiet_NaN(), "now"},
        {0.4, "1m"},
        {30, "1m"},
        {59, "1m"},
        {119, "1m"},
        {120, "2m"},
        {3599, "59m"},
        {3600, "1h"},
        {3659, "1h"},
        {3660, "1h 1m"},
        {9000, "2h 30m"},
        {90000, "25h"},
        {std::numeric_limits<double>::infinity(), "2562047788015215h 30m"},
        {1e300, "2562047788015215h 30m"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(ForecastEngine::formatDuration(seconds), QString::fromUtf8(text)) << seconds;
}

} // namespace
