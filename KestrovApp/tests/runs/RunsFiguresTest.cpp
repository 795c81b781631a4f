#include "screens/runs/RunsFigures.h"

#include "RunsFixtures.h"
#include "design/tokens/ODColor.h"
#include "screens/runs/ODRunStats.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestrov {
namespace {

using namespace runs_test;
using namespace Qt::StringLiterals;

QStringList names(const QList<TrainingRun>& runs)
{
    QStringList out;
    for (const TrainingRun& run : runs)
        out.append(run.name + u'@' + run.serverName);
    return out;
}

QStringList texts(const QList<ODRunStatCell>& cells)
{
    QStringList out;
    for (const ODRunStatCell& cell : cells)
        out.append(cell.id + u'=' + cell.value);
    return out;
}

TEST(RunsFigures, ActiveRunsComeFirstEachGroupNewestFirst)
{
    const QList<TrainingRun> runs{
        workload(QStringLiteral("done"), QStringLiteral("a"), RunStatus::completed, at(12)),
        workload(QStringLiteral("train"), QStringLiteral("a"), RunStatus::running, at(10)),
        workload(QStringLiteral("stuck"), QStringLiteral("a"), RunStatus::stalled, at(11)),
        workload(QStringLiteral("warm"), QStringLiteral("a"), RunStatus::warmingUp, at(9)),
        workload(QStringLiteral("queued"), QStringLiteral("a"), RunStatus::queued, at(13)),
    };
    EXPECT_EQ(names(RunsFigures::displayOrder(runs)),
              (QStringList{u"stuck@a"_s, u"train@a"_s, u"warm@a"_s, u"queued@a"_s, u"done@a"_s}));
}

TEST(RunsFigures, RunsEqualInActivityAndStartKeepTheirSnapshotOrder)
{
    const QList<TrainingRun> runs{
        workload(QStringLiteral("c1"), QStringLiteral("a"), RunStatus::completed, at(12)),
        workload(QStringLiteral("f"), QStringLiteral("a"), RunStatus::failed, at(12)),
        workload(QStringLiteral("c2"), QStringLiteral("a"), RunStatus::completed, at(12)),
        workload(QStringLiteral("r2"), QStringLiteral("b"), RunStatus::running, at(8)),
        workload(QStringLiteral("r1"), QStringLiteral("a"), RunStatus::running, at(8)),
    };
    EXPECT_EQ(names(RunsFigures::displayOrder(runs)),
              (QStringList{u"r2@b"_s, u"r1@a"_s, u"c1@a"_s, u"f@a"_s, u"c2@a"_s}));
}

TEST(RunsFigures, UtilizationSeriesCloseGapsAndKeepOneNameOnTwoServersApart)
{
    const auto sample = [](QList<std::tuple<const char*, const char*, double>> runs) {
        AppSnapshot s;
        for (const auto& [name, server, util] : runs) {
            TrainingRun run = workload(QString::fromLatin1(name), QString::fromLatin1(server));
            run.gpuUtilization = util;
            s.runs.append(run);
        }
        return s;
    };
    const QList<AppSnapshot> history{
        sample({{"bert", "a", 10}, {"bert", "b", 90}}),
        sample({{"bert", "b", 80}}), // "bert" of a is absent: its series closes up
        sample({{"bert", "a", 30}, {"bert", "a", 99}, {"bert", "b", 70}}), // the second entry of one key is skipped
        sample({}),
        sample({{"bert", "a", 40}, {"solo", "a", 5}}),
    };
    const QHash<ODRunKey, QList<double>> series = RunsFigures::utilizationSeries(history);
    EXPECT_EQ(series.size(), 3);
    EXPECT_EQ(series.value({u"a"_s, u"bert"_s}), (QList<double>{10, 30, 40}));
    EXPECT_EQ(series.value({u"b"_s, u"bert"_s}), (QList<double>{90, 80, 70}));
    EXPECT_EQ(series.value({u"a"_s, u"solo"_s}), (QList<double>{5}));
    EXPECT_TRUE(RunsFigures::utilizationSeries({}).isEmpty());
}

TEST(RunsFigures, SubtitleCountsWorkloadsAndIsAbsentWithoutRuns)
{
    EXPECT_EQ(RunsFigures::subtitle(0), std::nullopt);
    EXPECT_EQ(RunsFigures::subtitle(1), u"1 workload");
    EXPECT_EQ(RunsFigures::subtitle(3), u"3 workloads");
}

TEST(RunsFigures, MetaNamesServerFrameworkAndADatasetEvenAnEmptyOne)
{
    TrainingRun run = workload(QStringLiteral("x"), QStringLiteral("gpu-lab-a"));
    EXPECT_EQ(RunsFigures::meta(run), u"gpu-lab-a · PyTorch");
    run.datasetName = QStringLiteral("imagenet-1k");
    EXPECT_EQ(RunsFigures::meta(run), u"gpu-lab-a · PyTorch · imagenet-1k");
    run.datasetName = QString();
    EXPECT_EQ(RunsFigures::meta(run), u"gpu-lab-a · PyTorch · ");
}

TEST(RunsFigures, TileCellsOfAWorkloadAndOfATrainingRun)
{
    TrainingRun plain = workload(QStringLiteral("w"));
    plain.gpuUtilization = 49.5;
    plain.powerDrawW = 45.25;
    plain.startedAt = noon.addSecs(-(3 * 3600 + 7 * 60));
    const QList<ODRunStatCell> cells = RunsFigures::tileStats(plain, noon);
    EXPECT_EQ(texts(cells), (QStringList{u"GPU=50%"_s, u"VRAM=12.0 / 80.0 G"_s, u"POWER=45W"_s, u"UPTIME=3h 7m"_s}));
    EXPECT_EQ(cells[0].color, ODColor::amber);
    EXPECT_EQ(cells[1].color, ODColor::pink);
    EXPECT_EQ(cells[2].color, ODColor::orange);
    EXPECT_EQ(cells[3].color, ODColor::textData);

    // Hyperparameters alone make training signal: the loss then reads "—", as does an absent ETA.
    TrainingRun tuned = workload(QStringLiteral("t"));
    tuned.hyperparameters.insert(QStringLiteral("lr"), QStringLiteral("3e-4"));
    tuned.throughput = 412.5;
    EXPECT_EQ(texts(RunsFigures::tileStats(tuned, noon)), (QStringList{u"LOSS=—"_s, u"SAMPLES/S=412"_s, u"ETA=—"_s}));
    tuned.currentLoss = 1.23456;
    tuned.etaSeconds = 45 * 60;
    const QList<ODRunStatCell> trained = RunsFigures::tileStats(tuned, noon);
    EXPECT_EQ(texts(trained), (QStringList{u"LOSS=1.2346"_s, u"SAMPLES/S=412"_s, u"ETA=45m"_s}));
    EXPECT_EQ(trained[0].color, ODColor::cyan);
    EXPECT_EQ(trained[1].color, ODColor::teal);
}

TEST(RunsFigures, DetailCellsOfBothBuilders)
{
    TrainingRun run = training(QStringLiteral("t"), {2.0, 1.5});
    run.flopsTFLOPs = 187.6;
    run.gpuUtilization = 0.4;
    run.vramUsedGB = 71.25;
    EXPECT_EQ(texts(ODRunStats::training(run)),
              (QStringList{u"LOSS=1.5000"_s, u"SAMPLES/S=413"_s, u"TFLOPS=188"_s, u"GPU UTIL=0%"_s,
                           u"VRAM=71.2 / 80.0 G"_s, u"ETA=2h 5m"_s}));
    EXPECT_EQ(ODRunStats::training(run)[2].color, ODColor::purple);

    run.gpuUtilization = 99.5;
    run.powerDrawW = 250.4;
    run.startedAt = noon.addSecs(-90);
    EXPECT_EQ(
        texts(ODRunStats::workload(run, noon)),
        (QStringList{u"GPU UTIL=100%"_s, u"VRAM=71.2 / 80.0 G"_s, u"POWER=250W"_s, u"TFLOPS=188"_s, u"UPTIME=1m"_s}));
}

TEST(RunsFigures, BarFillIsItsShareWithASliverAtNothingAndFullAbove100)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double utilization;
        qreal width;
        qreal fill;
    };
    for (const Case& c : QList<Case>{
             {0, 300, 2}, {-5, 300, 2}, {0.1, 300, 2}, {50, 300, 150}, {100, 300, 300}, {150, 300, 300}, {nan, 300, 2}})
        EXPECT_DOUBLE_EQ(RunsFigures::barFillWidth(c.utilization, c.width), c.fill) << c.utilization;
}

TEST(RunsFigures, BadgeAndBarColoursPerStatus)
{
    struct Case {
        RunStatus status;
        const char* badge;
        const char* title;
        QColor color;
    };
    for (const Case& c : QList<Case>{{RunStatus::queued, "QUEUED", "Queued", ODColor::amber},
                                     {RunStatus::warmingUp, "WARMING UP", "Warming Up", ODColor::amber},
                                     {RunStatus::running, "RUNNING", "Running", ODColor::green},
                                     {RunStatus::stalled, "STALLED", "Stalled", ODColor::red},
                                     {RunStatus::failed, "FAILED", "Failed", ODColor::red},
                                     {RunStatus::completed, "COMPLETED", "Completed", ODColor::textTertiary},
                                     {RunStatus::idle, "IDLE", "Idle", ODColor::textDim}}) {
        const ODRunStatusLook look = RunsFigures::statusLook(c.status);
        EXPECT_EQ(look.badge, QLatin1StringView(c.badge));
        EXPECT_EQ(look.title, QLatin1StringView(c.title));
        EXPECT_EQ(look.color, c.color) << c.badge;
    }
}

TEST(RunsFigures, SparklineShowsLossUtilisationOrWhatItWaitsFor)
{
    // Training signal: the losses, scaled to themselves, from two on.
    const ODRunSparkline loss = RunsFigures::sparkline(training(QStringLiteral("t"), {2.0, 1.5, 1.2}), {7, 8});
    EXPECT_EQ(loss.kind, ODRunSparkKind::loss);
    EXPECT_EQ(loss.series, (QList<double>{2.0, 1.5, 1.2}));
    EXPECT_EQ(loss.tint, ODColor::cyan);
    EXPECT_EQ(loss.range, std::nullopt);
    const ODRunSparkline oneLoss = RunsFigures::sparkline(training(QStringLiteral("t"), {2.0}), {7, 8});
    EXPECT_EQ(oneLoss.kind, ODRunSparkKind::noMetrics);
    EXPECT_EQ(oneLoss.text, u"no metrics yet");

    // A workload: its utilisation on 0 to 100 from the second sample on.
    const TrainingRun plain = workload(QStringLiteral("w"));
    const ODRunSparkline util = RunsFigures::sparkline(plain, {40, 60});
    EXPECT_EQ(util.kind, ODRunSparkKind::utilization);
    EXPECT_EQ(util.series, (QList<double>{40, 60}));
    EXPECT_EQ(util.tint, ODColor::amber);
    EXPECT_EQ(util.range, std::pair(0.0, 100.0));
    const ODRunSparkline waiting = RunsFigures::sparkline(plain, {40});
    EXPECT_EQ(waiting.kind, ODRunSparkKind::gatheringUtil);
    EXPECT_EQ(waiting.text, u"gathering util…");
    EXPECT_FALSE(waiting.charts());
}

TEST(RunsFigures, TilesKeepOneNameOnTwoServersApartAndTellRepeatsByPosition)
{
    ODStageContext context;
    TrainingRun a = workload(QStringLiteral("bert"), QStringLiteral("a"));
    TrainingRun b = workload(QStringLiteral("bert"), QStringLiteral("b"));
    b.gpuUtilization = 90;
    context.snapshot = snapshotOf({a, b, a});
    AppSnapshot older = snapshotOf({a, b});
    older.runs[0].gpuUtilization = 10;
    older.runs[1].gpuUtilization = 80;
    context.history = {older, context.snapshot};

    const ODRunsFigures figures = RunsFigures::make(context, noon);
    EXPECT_EQ(figures.subtitle, u"3 workloads");
    ASSERT_EQ(figures.tiles.size(), 3);
    EXPECT_EQ(figures.tiles[0].sparkline.series, (QList<double>{10, 50}));
    EXPECT_EQ(figures.tiles[1].sparkline.series, (QList<double>{80, 90}));
    EXPECT_EQ(figures.tiles[0].identity(),
              u"a\x1f"
              u"bert");
    EXPECT_EQ(figures.tiles[1].identity(),
              u"b\x1f"
              u"bert");
    EXPECT_EQ(figures.tiles[2].identity(),
              u"a\x1f"
              u"bert#2");
    EXPECT_EQ(figures.tiles[0].toolTip, u"Open bert detail");
    EXPECT_EQ(RunsFigures::run(context.snapshot, {u"b"_s, u"bert"_s})->gpuUtilization, 90);
    EXPECT_EQ(RunsFigures::run(context.snapshot, {u"c"_s, u"bert"_s}), std::nullopt);

    EXPECT_EQ(RunsFigures::make({}, noon), ODRunsFigures{});
}

} // namespace
} // namespace kestrov
