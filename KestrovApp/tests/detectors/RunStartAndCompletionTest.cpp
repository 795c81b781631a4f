// The run-start and run-completion detectors over snapshot sequences: the first snapshot only primes
// them, then every run that appears running starts and every run that leaves ends once, judged from
// its last state.
#include "QtPrinting.h"

#include "DetectorTestSupport.h"

#include "detectors/RunCompletionDetector.h"
#include "detectors/RunStartDetector.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

class RunLifecycleTest : public ::testing::Test {
protected:
    void observe(double seconds, const QList<TrainingRun>& runs)
    {
        const AppSnapshot snapshot = snapshotAt(seconds, runs);
        m_start.observe(snapshot);
        m_completion.observe(snapshot);
    }

    PublishedEvents m_published;
    RunStartDetector m_start{m_published.sink()};
    RunCompletionDetector m_completion{m_published.sink()};
};

TEST_F(RunLifecycleTest, TheFirstSnapshotOnlyPrimesBothDetectors)
{
    TrainingRun running = quietRun();
    TrainingRun failed = quietRun(u"u02 \u00B7 bert"_s);
    failed.status = RunStatus::failed;
    observe(0, {running, failed});
    EXPECT_EQ(m_published.take(), QStringList());
    observe(2, {running, failed});
    EXPECT_EQ(m_published.take(), QStringList()) << "nothing changed";
}

TEST_F(RunLifecycleTest, RunsThatComeAndGoStartAndEndOnce)
{
    observe(0, {});
    TrainingRun run = quietRun();
    TrainingRun queued = quietRun(u"u03 \u00B7 queued"_s);
    queued.status = RunStatus::queued;
    observe(2, {run, queued});
    EXPECT_EQ(m_published.take(), QStringList{u"Training started \u00B7 u01 \u00B7 resnet-50"_s})
        << "a queued run is no start";
    queued.status = RunStatus::running;
    observe(4, {run, queued});
    EXPECT_EQ(m_published.take(), QStringList()) << "first seen queued: never a start";

    observe(6, {queued});
    EXPECT_EQ(m_published.take(), QStringList{u"Ended \u00B7 u01 \u00B7 resnet-50"_s});
    run.status = RunStatus::warmingUp;
    observe(8, {run, queued});
    EXPECT_EQ(m_published.take(), QStringList{u"Training started \u00B7 u01 \u00B7 resnet-50"_s})
        << "a run that came back is new again";
    observe(10, {});
    EXPECT_EQ(m_published.take(),
              (QStringList{u"Ended \u00B7 u01 \u00B7 resnet-50"_s, u"Ended \u00B7 u03 \u00B7 queued"_s}));
}

TEST_F(RunLifecycleTest, StartEventTellsTrainingFromInference)
{
    observe(0, {});
    TrainingRun training = quietRun();
    training.vramUsedGB = 12.7;
    training.gpuUtilization = 97.9;
    training.hyperparameters = {{u"lr"_s, u"1e-3"_s}};
    TrainingRun inference = quietRun(u"u01 \u00B7 llama-70b"_s);
    inference.framework = u"vLLM"_s;
    TrainingRun worker = quietRun(u"svc \u00B7 WORKER_TP_0"_s);
    TrainingRun odd = quietRun(u"odd"_s);
    odd.vramUsedGB = std::numeric_limits<double>::infinity();
    odd.gpuUtilization = std::numeric_limits<double>::quiet_NaN();
    odd.vramTotalGB = 1e300;
    observe(3, {training, inference, worker, odd});
    ASSERT_EQ(m_published.events.size(), 4);

    const LabDanthEvent& started = m_published.events[0];
    EXPECT_EQ(started.kind, LabDanthEventKind::runStart);
    EXPECT_EQ(started.severity, LabDanthSeverity::info);
    EXPECT_EQ(started.summary, u"Training started on gpu-a. VRAM 12/80 GB, GPU 97%."_s);
    EXPECT_EQ(started.timestamp, detectorEpoch.addSecs(3));
    EXPECT_EQ(started.serverName, u"gpu-a"_s);
    EXPECT_EQ(started.runID, training.id);
    EXPECT_EQ(started.runName, training.name);
    const QMap<QString, LabDanthEventValue> context{
        {u"gpuUtilization"_s, LabDanthEventValue::fromDouble(97.9)},
        {u"vramUsedGB"_s, LabDanthEventValue::fromDouble(12.7)},
        {u"vramTotalGB"_s, LabDanthEventValue::fromDouble(80)},
        {u"powerDrawW"_s, LabDanthEventValue::fromDouble(250)},
        {u"throughput"_s, LabDanthEventValue::fromDouble(100)},
        {u"framework"_s, LabDanthEventValue::fromString(u"pytorch"_s)},
        {u"hyperparameters"_s, LabDanthEventValue::fromObject({{u"lr"_s, LabDanthEventValue::fromString(u"1e-3"_s)}})},
        {u"isInference"_s, LabDanthEventValue::fromBool(false)},
    };
    EXPECT_EQ(started.context, context);

    const LabDanthEvent& served = m_published.events[1];
    EXPECT_EQ(served.title, u"Inference started \u00B7 u01 \u00B7 llama-70b"_s);
    EXPECT_EQ(served.owner, u"u01"_s);
    EXPECT_EQ(served.context.value(u"isInference"_s), LabDanthEventValue::fromBool(true));
    EXPECT_EQ(m_published.events[2].title, u"Inference started \u00B7 svc \u00B7 WORKER_TP_0"_s);
    EXPECT_EQ(m_published.events[3].summary, u"Training started on gpu-a. VRAM \u2014/\u2014 GB, GPU \u2014%."_s)
        << "figures without a whole number are written as a dash";
}

TEST(RunCompletionClassify, LastStateDecidesHowARunEnded)
{
    struct Case {
        RunStatus status;
        QString log;
        LabDanthEventKind kind;
    };
    const QList<Case> cases{
        {RunStatus::failed, u"training complete"_s, LabDanthEventKind::runFailed},
        {RunStatus::running, u"Traceback (most recent call last):\n...\ntraining complete"_s,
         LabDanthEventKind::runFailed},
        {RunStatus::running, u"ValueError: bad Exception raised"_s, LabDanthEventKind::runFailed},
        {RunStatus::running, u"torch.cuda: CUDA Out Of Memory"_s, LabDanthEventKind::runFailed},
        {RunStatus::running, u"raise RuntimeError"_s, LabDanthEventKind::runFailed},
        {RunStatus::running, u"MyRuntimeErrors are fine"_s, LabDanthEventKind::runEnded},
        {RunStatus::completed, u"step 9\nTraining Finished in 3h"_s, LabDanthEventKind::runCompleted},
        {RunStatus::running, u"run finished"_s, LabDanthEventKind::runCompleted},
        {RunStatus::running, u"Saved final checkpoint to /ckpt"_s, LabDanthEventKind::runCompleted},
        {RunStatus::running, u"saved last checkpoint"_s, LabDanthEventKind::runCompleted},
        {RunStatus::running, u"loss 0.1\nepoch 10/10"_s, LabDanthEventKind::runCompleted},
        {RunStatus::running, u"loss 0.1\nEpoch 10 / 10 \n"_s, LabDanthEventKind::runCompleted},
        {RunStatus::running, u"epoch 10/10\nloss 0.1"_s, LabDanthEventKind::runEnded},
        {RunStatus::running, u"epoch 10/10\n\n"_s, LabDanthEventKind::runCompleted},
        {RunStatus::completed, u""_s, LabDanthEventKind::runEnded},
    };
    for (const Case& c : cases) {
        TrainingRun run = quietRun();
        run.status = c.status;
        run.logTail = c.log;
        EXPECT_EQ(RunCompletionDetector::classify(run), c.kind) << c.log.toStdString();
    }
}

TEST_F(RunLifecycleTest, EndEventsCarryTheirTextsSeverityAndTheLastState)
{
    TrainingRun completed = quietRun(u"u01 \u00B7 done"_s);
    completed.currentLoss = 0.12345;
    completed.logTail = QString(2100, u'.') + u"\ntraining complete"_s;
    completed.flopsTFLOPs = 42;
    TrainingRun failed = quietRun(u"u02 \u00B7 crash"_s);
    failed.status = RunStatus::failed;
    TrainingRun ended = quietRun(u"u03 \u00B7 gone"_s);
    TrainingRun noLoss = quietRun(u"u04 \u00B7 quiet"_s);
    noLoss.logTail = u"run finished"_s;
    observe(0, {completed, failed, ended, noLoss});
    observe(90, {});
    ASSERT_EQ(m_published.events.size(), 4);

    const LabDanthEvent& done = m_published.events[0];
    EXPECT_EQ(done.kind, LabDanthEventKind::runCompleted);
    EXPECT_EQ(done.severity, LabDanthSeverity::info);
    EXPECT_EQ(done.title, u"Completed \u00B7 u01 \u00B7 done"_s);
    EXPECT_EQ(done.summary, u"Run finished cleanly on gpu-a. Final loss 0.1235."_s);
    EXPECT_EQ(done.owner, u"u01"_s);
    EXPECT_EQ(done.timestamp, detectorEpoch.addSecs(90));
    EXPECT_EQ(done.context.keys(),
              (QStringList{u"currentLoss"_s, u"flopsTFLOPs"_s, u"framework"_s, u"gpuUtilization"_s,
                           u"hyperparameters"_s, u"logTailLast"_s, u"powerDrawW"_s, u"ranForSeconds"_s, u"throughput"_s,
                           u"vramTotalGB"_s, u"vramUsedGB"_s}));
    EXPECT_EQ(done.context.value(u"currentLoss"_s), LabDanthEventValue::fromDouble(0.12345));
    EXPECT_EQ(done.context.value(u"flopsTFLOPs"_s), LabDanthEventValue::fromDouble(42));
    EXPECT_EQ(done.context.value(u"logTailLast"_s), LabDanthEventValue::fromString(completed.logTail.right(2000)));
    EXPECT_EQ(done.context.value(u"ranForSeconds"_s), LabDanthEventValue::fromDouble(90));

    EXPECT_EQ(m_published.events[1].kind, LabDanthEventKind::runFailed);
    EXPECT_EQ(m_published.events[1].severity, LabDanthSeverity::critical);
    EXPECT_EQ(m_published.events[1].title, u"FAILED \u00B7 u02 \u00B7 crash"_s);
    EXPECT_EQ(m_published.events[1].summary, u"Run on gpu-a ended with a failure pattern in its log tail."_s);
    EXPECT_EQ(m_published.events[2].title, u"Ended \u00B7 u03 \u00B7 gone"_s);
    EXPECT_EQ(m_published.events[2].summary,
              u"Process for u03 \u00B7 gone disappeared with no completion sentinel and no traceback."_s);
    EXPECT_EQ(m_published.events[3].summary, u"Run finished cleanly on gpu-a. Final loss \u2014."_s);
    EXPECT_EQ(m_published.events[3].context.value(u"currentLoss"_s), LabDanthEventValue::null());
}

// The last state is the one of the snapshot before the run left, not of its first sighting.
TEST_F(RunLifecycleTest, CompletionJudgesTheStateSeenJustBeforeTheRunLeft)
{
    TrainingRun run = quietRun();
    observe(0, {run});
    run.logTail = u"Traceback (most recent call last)"_s;
    observe(2, {run});
    observe(4, {});
    EXPECT_EQ(m_published.take(), QStringList{u"FAILED \u00B7 u01 \u00B7 resnet-50"_s});
}

TEST_F(RunLifecycleTest, ARunListedTwiceStartsAndEndsOnce)
{
    observe(0, {});
    const TrainingRun run = quietRun();
    TrainingRun twin = run;
    twin.status = RunStatus::failed;
    observe(2, {run, twin});
    EXPECT_EQ(m_published.take(), QStringList{u"Training started \u00B7 u01 \u00B7 resnet-50"_s});
    observe(4, {});
    EXPECT_EQ(m_published.take(), QStringList{u"Ended \u00B7 u01 \u00B7 resnet-50"_s}) << "judged by its first entry";
}

TEST_F(RunLifecycleTest, UnobservedRunsNeitherEndNorStartAgain)
{
    const TrainingRun run = quietRun();
    observe(0, {});
    observe(2, {run});
    EXPECT_EQ(m_published.take(), QStringList{u"Training started \u00B7 u01 \u00B7 resnet-50"_s});
    for (double t : {4.0, 6.0}) {
        const AppSnapshot blip = snapshotAt(t, {});
        m_start.observe(blip, {run});
        m_completion.observe(blip, {run});
    }
    observe(8, {run});
    EXPECT_EQ(m_published.take(), QStringList());
}

} // namespace
