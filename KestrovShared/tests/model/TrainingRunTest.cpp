#include "support/RecordRules.h"

#include "model/TrainingRun.h"

using namespace kestrov;
using namespace kestrov::test;

namespace {

QJsonObject sampleRun()
{
    return objectAt(loadFixture(QStringLiteral("records/snapshot-records.json")), QStringLiteral("runs/0"));
}

std::vector<RecordCase> trainingRecords()
{
    return {
        {"TrainingRun",
         recordCodec<TrainingRun>(),
         sampleRun(),
         {required("id", QStringLiteral("{0B6C5E2A-9D14-5F3B-A2C8-4E7D1F0A9B36}")),
          required("name"),
          required("serverName"),
          required("framework"),
          required("status", QStringLiteral("Running")),
          required("health", QStringLiteral("warmingUp")),
          required("startedAt", 1772356500),
          optional("etaSeconds"),
          optional("currentLoss"),
          required("throughput"),
          required("flopsTFLOPs"),
          required("gpuUtilization"),
          required("vramUsedGB"),
          required("vramTotalGB"),
          required("powerDrawW"),
          required("logTail"),
          tolerantList("metrics"),
          tolerantList("checkpoints"),
          defaulted("hyperparameters", QJsonObject()),
          optional("datasetName"),
          optional("modelName"),
          optional("checkpointPath"),
          tolerantList("valMetrics"),
          optional("dcgmTFLOPsAchieved"),
          optional("dcgmTFLOPsPeak"),
          optional("dcgmTensorActive"),
          optional("dcgmFP32Active"),
          optional("dcgmDRAMActive"),
          optional("recorderLogPath"),
          optional("adoptedFromPath"),
          optional("lastStackSample"),
          optional("lastRecorderPointAt"),
          tolerantList("recorderPoints"),
          optional("owner")}},
        {"TrainingMetric",
         recordCodec<TrainingMetric>(),
         objectAt(sampleRun(), QStringLiteral("metrics/0")),
         {required("step", 1200.5), required("timestamp"), required("loss"), required("throughput"),
          required("flopsTFLOPs"), required("gpuUtilization")}},
        {"CheckpointSummary",
         recordCodec<CheckpointSummary>(),
         objectAt(sampleRun(), QStringLiteral("checkpoints/0")),
         {required("id"), required("name"), required("timestamp"), required("sizeGB"), required("isBest")}},
    };
}

INSTANTIATE_TEST_SUITE_P(TrainingRecords, RecordSamples, ::testing::ValuesIn(trainingRecords()), recordCaseName);
INSTANTIATE_TEST_SUITE_P(TrainingRecords,
                         RecordFieldRules,
                         ::testing::ValuesIn(fieldCases(trainingRecords())),
                         fieldCaseName);

// What the store's lighter cache copy and older writers leave out.
TEST(TrainingRun, RunWithoutSeriesOrHyperparametersDecodesAndWritesThemEmpty)
{
    QJsonObject run = sampleRun();
    for (const char* key : {"metrics", "checkpoints", "hyperparameters", "valMetrics", "recorderPoints"})
        run.remove(QLatin1StringView(key));

    const auto decoded = TrainingRun::fromJson(run);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->metrics.isEmpty());
    EXPECT_TRUE(decoded->checkpoints.isEmpty());
    EXPECT_TRUE(decoded->hyperparameters.isEmpty());
    EXPECT_TRUE(decoded->valMetrics.isEmpty());
    EXPECT_TRUE(decoded->recorderPoints.isEmpty());

    const QJsonObject written = decoded->toJson();
    for (const char* key : {"metrics", "checkpoints", "valMetrics", "recorderPoints"})
        EXPECT_EQ(written.value(QLatin1StringView(key)), QJsonArray()) << key;
    EXPECT_EQ(written.value(QStringLiteral("hyperparameters")), QJsonObject());
}

TEST(TrainingRun, PointWithoutLossIsDroppedAndTheOthersKeepTheirOrder)
{
    QJsonObject run = sampleRun();
    run.insert(QStringLiteral("metrics"),
               threeWithBrokenMiddle(objectAt(run, QStringLiteral("metrics/0")), "step", "loss"));

    const auto decoded = TrainingRun::fromJson(run);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->metrics.size(), 2);
    EXPECT_EQ(decoded->metrics[0].id(), 1);
    EXPECT_EQ(decoded->metrics[1].id(), 3);
}

TEST(TrainingRun, HyperparametersMustBeText)
{
    QJsonObject run = sampleRun();
    run.insert(QStringLiteral("hyperparameters"), QJsonObject{{QStringLiteral("lr"), 0.0003}});
    EXPECT_FALSE(TrainingRun::fromJson(run));
    run.insert(QStringLiteral("hyperparameters"), QJsonObject{{QStringLiteral("lr"), QStringLiteral("3e-4")}});
    ASSERT_TRUE(TrainingRun::fromJson(run));
    EXPECT_EQ(TrainingRun::fromJson(run)->hyperparameters.value(QStringLiteral("lr")), u"3e-4");
}

// Recorder points in the cache carry ISO-8601 times, which read back through the date form.
TEST(TrainingRun, CachedRecorderPointsReadBack)
{
    const auto decoded = TrainingRun::fromJson(sampleRun());
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->recorderPoints.size(), 1);
    EXPECT_EQ(decoded->recorderPoints[0].t, QDateTime(QDate(2026, 3, 1), QTime(11, 59, 50), Qt::UTC));
    ASSERT_TRUE(decoded->recorderPoints[0].dcgm);
    EXPECT_EQ(decoded->recorderPoints[0].dcgm->tensorActive, 0.64);
    ASSERT_TRUE(decoded->lastStackSample);
    EXPECT_EQ(decoded->lastStackSample->frames.size(), 2);
}

TEST(TrainingRun, SeriesOrderIsPartOfEquality)
{
    QJsonObject run = sampleRun();
    QJsonObject second = objectAt(run, QStringLiteral("metrics/0"));
    second.insert(QStringLiteral("step"), 1210);
    run.insert(QStringLiteral("metrics"), QJsonArray{run.value(QStringLiteral("metrics")).toArray()[0], second});
    const auto a = TrainingRun::fromJson(run);
    ASSERT_TRUE(a);
    TrainingRun b = *a;
    std::swap(b.metrics[0], b.metrics[1]);
    EXPECT_NE(*a, b);
}

} // namespace
