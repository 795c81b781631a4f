// The anomaly detector over snapshot sequences: each rule's trigger, its latch or spacing, its re-arm,
// its texts, and the per-run memory that makes them work.
#include "QtPrinting.h"

#include "DetectorTestSupport.h"

#include "detectors/AnomalyDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

class AnomalyDetectorTest : public ::testing::Test {
protected:
    // Observes `run` at `seconds`, changed by `change`, and returns the events it published.
    QList<LabDanthEvent> observeEvents(double seconds, const std::function<void(TrainingRun&)>& change = {})
    {
        TrainingRun observed = m_run;
        if (change)
            change(observed);
        m_detector.observe(snapshotAt(seconds, {observed}));
        return std::exchange(m_published.events, {});
    }

    // The same, returning the titles.
    QStringList observe(double seconds, const std::function<void(TrainingRun&)>& change = {})
    {
        QStringList titles;
        for (const LabDanthEvent& event : observeEvents(seconds, change))
            titles << event.title;
        return titles;
    }

    // Observes one snapshot per loss, a second apart from `start`; returns every title published.
    QStringList observeLosses(const QList<double>& losses, double start = 0)
    {
        QStringList titles;
        for (qsizetype i = 0; i < losses.size(); ++i)
            titles += observe(start + static_cast<double>(i), [&](TrainingRun& r) { r.currentLoss = losses[i]; });
        return titles;
    }

    QStringList observeThroughputs(const QList<double>& values, double start = 0)
    {
        QStringList titles;
        for (qsizetype i = 0; i < values.size(); ++i)
            titles += observe(start + static_cast<double>(i), [&](TrainingRun& r) { r.throughput = values[i]; });
        return titles;
    }

    PublishedEvents m_published;
    AnomalyDetector m_detector{m_published.sink()};
    TrainingRun m_run = quietRun();
    const QString name = m_run.name;
};

QList<double> repeated(double value, int count)
{
    return QList<double>(count, value);
}

TEST_F(AnomalyDetectorTest, OutOfMemoryInTheLogIsReportedOnceAsCritical)
{
    m_run.logTail = u"step 41\nRuntimeError: CUDA out of memory. Tried to allocate 2.00 GiB\n"_s;
    m_detector.observe(snapshotAt(0, {m_run}));
    ASSERT_EQ(m_published.events.size(), 1);
    const LabDanthEvent& event = m_published.events.first();
    EXPECT_EQ(event.kind, LabDanthEventKind::anomalyOOM);
    EXPECT_EQ(event.severity, LabDanthSeverity::critical);
    EXPECT_EQ(event.title, u"OOM detected on gpu-a"_s);
    EXPECT_EQ(event.summary, u"CUDA out-of-memory pattern in u01 \u00B7 resnet-50's log tail."_s);
    EXPECT_EQ(event.timestamp, detectorEpoch);
    EXPECT_EQ(event.runID, m_run.id);
    EXPECT_EQ(event.owner, u"u01"_s);
    m_published.take();
    EXPECT_EQ(observe(2), QStringList());
    EXPECT_EQ(observe(4), QStringList());
}

TEST_F(AnomalyDetectorTest, LogPatternsMatchWholeWordsInAnyCase)
{
    struct Case {
        QString log;
        bool oom;
        bool nan;
    };
    const QList<Case> cases{
        {u"torch.cuda.OutOfMemoryError: CUDA OUT OF MEMORY"_s, true, false},
        {u"kernel: Out of memory: Killed process 4242"_s, true, false},
        {u"RuntimeError: CUDA error: device-side assert"_s, true, false},
        {u"Outofmemory handler installed"_s, false, false},
        {u"step 90 loss: nan"_s, false, true},
        {u"NaN detected in the Loss scaler"_s, false, true},
        {u"banana loss 0.3"_s, false, false},
        {u"loss 0.3, nanoseconds 12"_s, false, false},
        {u"nan\nloss on the next line"_s, false, false},
    };
    for (const Case& c : cases) {
        PublishedEvents published;
        AnomalyDetector detector(published.sink());
        TrainingRun run = quietRun();
        run.logTail = c.log;
        detector.observe(snapshotAt(0, {run}));
        QStringList expected;
        if (c.oom)
            expected << u"OOM detected on gpu-a"_s;
        if (c.nan)
            expected << u"NaN loss detected \u00B7 "_s + run.name;
        EXPECT_EQ(published.titles(), expected) << c.log.toStdString();
    }
}

// The NaN is reported without a match in the log and kept out of the loss history, so the divergence
// rule still judges the next real loss against real values.
TEST_F(AnomalyDetectorTest, NaNLossIsReportedOnceAndKeptOutOfTheHistory)
{
    EXPECT_EQ(observeLosses(repeated(1.0, 7)), QStringList());
    const QStringList nan
        = observe(7, [](TrainingRun& r) { r.currentLoss = std::numeric_limits<double>::quiet_NaN(); });
    EXPECT_EQ(nan, QStringList{u"NaN loss detected \u00B7 "_s + name});
    EXPECT_EQ(observe(8, [](TrainingRun& r) { r.currentLoss = std::numeric_limits<double>::quiet_NaN(); }),
              QStringList());
    EXPECT_EQ(observeLosses({6.0}, 9), QStringList{u"Loss divergence \u00B7 "_s + name})
        << "eight real losses: the NaN took no place in the history";
}

TEST_F(AnomalyDetectorTest, RunsThatAreNotWarmingUpOrRunningAreNotEvaluated)
{
    m_run.logTail = u"CUDA out of memory"_s;
    for (RunStatus status :
         {RunStatus::queued, RunStatus::stalled, RunStatus::failed, RunStatus::completed, RunStatus::idle}) {
        EXPECT_EQ(observe(0, [&](TrainingRun& r) { r.status = status; }), QStringList())
            << rawValue(status).toStdString();
    }
    EXPECT_EQ(observe(1, [](TrainingRun& r) { r.status = RunStatus::warmingUp; }),
              QStringList{u"OOM detected on gpu-a"_s});
}

TEST_F(AnomalyDetectorTest, StallFiresOnTheThirdTickAndRepeatsOnlyAfterTheSpacing)
{
    const auto stalled = [](TrainingRun& r) {
        r.gpuUtilization = 3;
        r.vramUsedGB = 20;
    };
    const QString stall = u"Stall \u00B7 "_s + name;
    EXPECT_EQ(observe(0, stalled), QStringList());
    EXPECT_EQ(observe(2, stalled), QStringList());
    EXPECT_EQ(observe(4, stalled), QStringList{stall});
    EXPECT_EQ(observe(6, stalled), QStringList());
    EXPECT_EQ(observe(604, stalled), QStringList()) << "exactly 600 s is not more than 600 s";
    EXPECT_EQ(observe(604.5, stalled), QStringList{stall});
}

TEST_F(AnomalyDetectorTest, StallTextsAndItsConditions)
{
    m_run.gpuUtilization = 3;
    m_run.vramUsedGB = 20;
    for (double t : {0.0, 1.0, 2.0})
        m_detector.observe(snapshotAt(t, {m_run}));
    ASSERT_EQ(m_published.events.size(), 1);
    EXPECT_EQ(m_published.events.first().kind, LabDanthEventKind::anomalyStall);
    EXPECT_EQ(m_published.events.first().severity, LabDanthSeverity::warning);
    EXPECT_EQ(m_published.events.first().summary,
              u"GPU util has been < 5% for 3+ ticks while VRAM remains allocated on gpu-a."_s);

    // Each case interrupts a streak of two with one snapshot that does not count, then two that do.
    const QList<std::function<void(TrainingRun&)>> breaks{
        [](TrainingRun& r) { r.gpuUtilization = 5.0; },
        [](TrainingRun& r) { r.vramUsedGB = 1.0; },
        [](TrainingRun& r) { r.gpuUtilization = std::numeric_limits<double>::quiet_NaN(); },
    };
    for (const auto& breakStreak : breaks) {
        PublishedEvents published;
        AnomalyDetector detector(published.sink());
        TrainingRun run = quietRun();
        run.gpuUtilization = 3;
        run.vramUsedGB = 20;
        TrainingRun broken = run;
        breakStreak(broken);
        for (const TrainingRun& step : {run, run, broken, run, run})
            detector.observe(snapshotAt(0, {step}));
        EXPECT_EQ(published.titles(), QStringList());
    }
}

TEST_F(AnomalyDetectorTest, NCCLHangFollowsTheTopFrameAndItsSpacing)
{
    const auto parked = [](TrainingRun& r) {
        r.gpuUtilization = 80;
        r.lastStackSample
            = StackFrame{u"MainThread"_s, {u"wait (Torch.Distributed/distributed_c10d.py:3156)"_s, u"train"_s}};
    };
    const QString hang = u"NCCL hang suspected \u00B7 "_s + name;
    EXPECT_EQ(observe(0, parked), QStringList());
    EXPECT_EQ(observe(1, parked), QStringList());
    const QList<LabDanthEvent> events = observeEvents(2, parked);
    ASSERT_EQ(events.size(), 1);
    const LabDanthEvent& event = events.first();
    EXPECT_EQ(event.title, hang);
    EXPECT_EQ(event.summary,
              u"py-spy frame parked in wait (torch.distributed/distributed_c10d.py:3156) across 3+ "
              u"samples. One rank is likely waiting on a peer."_s);
    EXPECT_EQ(event.context.value(u"lastStackTop"_s),
              LabDanthEventValue::fromString(u"wait (Torch.Distributed/distributed_c10d.py:3156)"_s))
        << "the context keeps the frame as sampled";
    EXPECT_EQ(observe(302, parked), QStringList()) << "exactly 300 s is not more than 300 s";
    EXPECT_EQ(observe(303, parked), QStringList{hang});

    for (const QString& frame : {u"ncclKernel_AllReduce"_s, u"c10d::ProcessGroup::barrier"_s, u"ALLREDUCE"_s}) {
        PublishedEvents published;
        AnomalyDetector detector(published.sink());
        TrainingRun run = quietRun();
        run.lastStackSample = StackFrame{u"t"_s, {frame}};
        for (double t : {0.0, 1.0, 2.0})
            detector.observe(snapshotAt(t, {run}));
        EXPECT_EQ(published.events.size(), 1) << frame.toStdString();
        run.gpuUtilization = 5.0;
        for (double t : {3.0, 4.0, 5.0, 400.0})
            detector.observe(snapshotAt(t, {run}));
        EXPECT_EQ(published.events.size(), 1) << "5 % is not above 5 %";
    }
    PublishedEvents noFrames;
    AnomalyDetector detector(noFrames.sink());
    TrainingRun run = quietRun();
    run.lastStackSample = StackFrame{u"t"_s, {}};
    for (double t : {0.0, 1.0, 2.0})
        detector.observe(snapshotAt(t, {run}));
    EXPECT_TRUE(noFrames.events.isEmpty());
}

TEST_F(AnomalyDetectorTest, LossDivergenceComparesWithTheWindowBeforeTheNewestLoss)
{
    EXPECT_EQ(observeLosses(repeated(1.0, 9)), QStringList());
    const QList<LabDanthEvent> events = observeEvents(9, [](TrainingRun& r) { r.currentLoss = 6.0; });
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().kind, LabDanthEventKind::anomalyLossDivergence);
    EXPECT_EQ(events.first().summary, u"Loss jumped 1.00 \u2192 6.00 (6\u00D7 rolling mean)."_s);
}

TEST_F(AnomalyDetectorTest, LossDivergenceNeedsEightLossesAndReArmsBelowTwiceTheRecentMean)
{
    EXPECT_EQ(observeLosses({1, 1, 1, 1, 1, 1, 60}), QStringList()) << "seven losses: no test";

    const QString divergence = u"Loss divergence \u00B7 "_s + name;
    AnomalyDetector detector(m_published.sink());
    const QList<std::pair<double, bool>> steps{
        {1, false}, {1, false}, {1, false}, {1, false},
        {1, false}, {1, false}, {1, false}, {6, true}, // eight losses, the reference 1.0: fires
        {6, false}, // latched; the recent mean (1,1,1,6,6) is 3 and 6 is not below 6: stays latched
        {1, false}, // below twice the recent mean: re-armed
        {30, true}, // fires again against the mean of the window before it
    };
    for (qsizetype i = 0; i < steps.size(); ++i) {
        TrainingRun run = m_run;
        run.currentLoss = steps[i].first;
        detector.observe(snapshotAt(static_cast<double>(i), {run}));
        EXPECT_EQ(m_published.take(), steps[i].second ? QStringList{divergence} : QStringList()) << "step " << i;
    }
}

TEST_F(AnomalyDetectorTest, ThroughputCollapseFiresBelowThirtyPercentOfThePeakAndReArmsAboveSeventy)
{
    EXPECT_EQ(observeThroughputs(repeated(100, 10)), QStringList());
    const QList<LabDanthEvent> events = observeEvents(10, [](TrainingRun& r) { r.throughput = 20; });
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().summary, u"Throughput dropped from peak 100 to 20 (20%)."_s);
    const QString collapse = u"Throughput collapse \u00B7 "_s + name;
    EXPECT_EQ(observeThroughputs({10, 70, 5}, 11), QStringList()) << "70 is not above 70: still latched";
    EXPECT_EQ(observeThroughputs({71, 5}, 14), QStringList{collapse});

    AnomalyDetector smallPeak(m_published.sink());
    for (double throughput : {9.9, 9.9, 0.0}) {
        TrainingRun run = m_run;
        run.throughput = throughput;
        smallPeak.observe(snapshotAt(0, {run}));
    }
    EXPECT_EQ(m_published.take(), QStringList()) << "a peak below 10 never collapses";
}

TEST_F(AnomalyDetectorTest, VRAMCriticalAbove95PercentReArmsBelow90)
{
    const auto used = [](double gb) { return [gb](TrainingRun& r) { r.vramUsedGB = gb; }; };
    const QList<LabDanthEvent> events = observeEvents(0, [](TrainingRun& r) { r.vramUsedGB = 77; });
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().summary, u"VRAM at 77 / 80 GB (96%). OOM risk is high."_s);
    const QString critical = u"VRAM critical \u00B7 "_s + name;
    EXPECT_EQ(observe(1, used(74)), QStringList()) << "0.925 keeps the latch";
    EXPECT_EQ(observe(2, used(77)), QStringList());
    EXPECT_EQ(observe(3, used(71)), QStringList());
    EXPECT_EQ(observe(4, used(78)), QStringList{critical});
    EXPECT_EQ(observe(5,
                      [](TrainingRun& r) {
                          r.vramUsedGB = 79;
                          r.vramTotalGB = 0;
                      }),
              QStringList());

    AnomalyDetector noTotal(m_published.sink());
    TrainingRun run = m_run;
    run.vramTotalGB = 0;
    run.vramUsedGB = 5;
    noTotal.observe(snapshotAt(0, {run}));
    EXPECT_EQ(m_published.take(), QStringList()) << "no total memory: no memory rule";
}

// A run that leaves the snapshot, or is pushed out by the 200 most recent ones, starts over: its
// once-only events can be published again.
TEST_F(AnomalyDetectorTest, MemoryEndsWhenARunLeavesOrIsBeyondTheLimit)
{
    m_run.logTail = u"CUDA out of memory"_s;
    const QStringList oom{u"OOM detected on gpu-a"_s};
    EXPECT_EQ(observe(0), oom);
    m_detector.observe(snapshotAt(1, {}));
    EXPECT_EQ(observe(2), oom) << "back after leaving: a fresh memory";

    for (int runs : {200, 201}) {
        PublishedEvents published;
        AnomalyDetector detector(published.sink());
        QList<TrainingRun> all{m_run};
        while (all.size() < runs)
            all << quietRun(u"other"_s);
        detector.observe(snapshotAt(0, all));
        detector.observe(snapshotAt(1, all));
        EXPECT_EQ(published.titles(), runs == 200 ? oom : oom + oom) << runs << " runs";
    }
}

TEST_F(AnomalyDetectorTest, UnobservedRunsKeepTheirMemoryUntouched)
{
    m_run.logTail = u"CUDA out of memory"_s;
    m_run.gpuUtilization = 3;
    m_run.vramUsedGB = 20;
    EXPECT_EQ(observe(0), QStringList{u"OOM detected on gpu-a"_s});
    EXPECT_EQ(observe(1), QStringList());
    for (double t : {2.0, 3.0, 4.0})
        m_detector.observe(snapshotAt(t, {}), {m_run});
    EXPECT_EQ(m_published.take(), QStringList()) << "not evaluated while not observed";
    EXPECT_EQ(observe(5), QStringList{u"Stall \u00B7 "_s + name}) << "the OOM latch and the stall streak of two held";
}

TEST_F(AnomalyDetectorTest, EveryAnomalyCarriesTheSameThirteenFacts)
{
    m_run.logTail = QString(900, u'x') + u"CUDA out of memory"_s;
    m_run.hyperparameters = {{u"lr"_s, u"3e-4"_s}, {u"batch"_s, u"64"_s}};
    m_run.flopsTFLOPs = 120;
    m_run.dcgmTFLOPsPeak = 312;
    m_run.lastStackSample = StackFrame{u"MainThread"_s, {u"Forward"_s}};
    m_detector.observe(snapshotAt(0, {m_run}));
    ASSERT_EQ(m_published.events.size(), 1);
    const QMap<QString, LabDanthEventValue> context = m_published.events.first().context;
    const QMap<QString, LabDanthEventValue> expected{
        {u"gpuUtilization"_s, LabDanthEventValue::fromDouble(50)},
        {u"vramUsedGB"_s, LabDanthEventValue::fromDouble(10)},
        {u"vramTotalGB"_s, LabDanthEventValue::fromDouble(80)},
        {u"powerDrawW"_s, LabDanthEventValue::fromDouble(250)},
        {u"throughput"_s, LabDanthEventValue::fromDouble(100)},
        {u"currentLoss"_s, LabDanthEventValue::null()},
        {u"flopsTFLOPs"_s, LabDanthEventValue::fromDouble(120)},
        {u"dcgmTFLOPsAchieved"_s, LabDanthEventValue::null()},
        {u"dcgmTFLOPsPeak"_s, LabDanthEventValue::fromDouble(312)},
        {u"logTailLast"_s, LabDanthEventValue::fromString(m_run.logTail.right(800))},
        {u"framework"_s, LabDanthEventValue::fromString(u"pytorch"_s)},
        {u"hyperparameters"_s,
         LabDanthEventValue::fromObject({{u"lr"_s, LabDanthEventValue::fromString(u"3e-4"_s)},
                                         {u"batch"_s, LabDanthEventValue::fromString(u"64"_s)}})},
        {u"lastStackTop"_s, LabDanthEventValue::fromString(u"Forward"_s)},
    };
    EXPECT_EQ(context, expected);
}

TEST_F(AnomalyDetectorTest, OwnerIsTheFirstPartOfTheRunName)
{
    const QList<std::pair<QString, std::optional<QString>>> cases{
        {u"u01 \u00B7 resnet-50"_s, u"u01"_s},
        {u"resnet-50"_s, u"resnet-50"_s},
        {u"\u00B7\u00B7 u02 \u00B7 x"_s, u"u02"_s},
        {u""_s, std::nullopt},
        {u"\u00B7"_s, std::nullopt},
    };
    for (const auto& [runName, owner] : cases) {
        PublishedEvents published;
        AnomalyDetector detector(published.sink());
        TrainingRun run = quietRun(runName);
        run.logTail = u"CUDA out of memory"_s;
        detector.observe(snapshotAt(0, {run}));
        ASSERT_EQ(published.events.size(), 1);
        EXPECT_EQ(published.events.first().owner, owner) << runName.toStdString();
    }
}

} // namespace
