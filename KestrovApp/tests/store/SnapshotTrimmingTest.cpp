// The history sample and the cache copy of a snapshot, and the 240-sample history.
#include "QtPrinting.h"
#include "StoreRecords.h"

#include "sample/SampleData.h"
#include "store/SnapshotHistory.h"
#include "store/SnapshotTrimming.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

QList<TrainingMetric> metrics(qint64 count)
{
    QList<TrainingMetric> points;
    for (qint64 step = 1; step <= count; ++step)
        points.append(TrainingMetric{step, storeNow.addSecs(step), 1.0 / double(step), 100, 10, 90});
    return points;
}

// A run with every field the light form clears set.
TrainingRun heavyRun(qint64 metricCount)
{
    TrainingRun run = trainingRun(u"ana · bert"_s, u"node-a"_s);
    run.etaSeconds = 120;
    run.currentLoss = 0.5;
    run.throughput = 1200;
    run.vramUsedGB = 30;
    run.logTail = u"step 10 loss 0.5"_s;
    run.metrics = metrics(metricCount);
    run.checkpoints = {CheckpointSummary{}};
    run.hyperparameters = {{u"lr"_s, u"3e-4"_s}};
    run.datasetName = u"wiki"_s;
    run.modelName = u"bert"_s;
    run.checkpointPath = u"/ckpt"_s;
    run.valMetrics = metrics(2);
    run.dcgmTFLOPsAchieved = 1;
    run.dcgmTFLOPsPeak = 2;
    run.dcgmTensorActive = 0.3;
    run.dcgmFP32Active = 0.4;
    run.dcgmDRAMActive = 0.5;
    run.recorderLogPath = u"/rec.jsonl"_s;
    run.adoptedFromPath = u"/adopted"_s;
    run.lastStackSample = StackFrame{u"main"_s, {u"forward"_s}};
    run.lastRecorderPointAt = storeNow;
    run.recorderPoints = {RecorderLogPoint{}};
    return run;
}

} // namespace

TEST(SnapshotTrimming, ALightRunKeepsIdentityStateFiguresTheAchievedTFLOPSAndTheLast16Metrics)
{
    const TrainingRun heavy = heavyRun(17);
    TrainingRun expected = trainingRun(u"ana · bert"_s, u"node-a"_s);
    expected.etaSeconds = 120;
    expected.currentLoss = 0.5;
    expected.throughput = 1200;
    expected.vramUsedGB = 30;
    expected.metrics = heavy.metrics.sliced(1);
    expected.dcgmTFLOPsAchieved = 1; // the lab story's chart plots it over the history
    EXPECT_EQ(SnapshotTrimming::lightweightRun(heavy), expected);

    EXPECT_EQ(SnapshotTrimming::lightweightRun(heavyRun(16)).metrics, metrics(16)) << "16 or fewer stay whole";
}

TEST(SnapshotTrimming, TheSampleKeepsWhatTheTrendsReadAndTheCacheAlsoNetworkAndTheNewest12)
{
    AppSnapshot full = SampleData::snapshot(3, [] { return storeNow; });
    full.runs = {heavyRun(17)};
    full.alerts.clear();
    full.labEvents.clear();
    for (int i = 0; i < 13; ++i)
        full.alerts.append(alert(u"alert %1"_s.arg(i)));
    for (int i = 0; i < 12; ++i)
        full.labEvents.append(labEvent(u"e%1"_s.arg(i), u"event"_s));
    ASSERT_FALSE(full.processes.isEmpty());
    ASSERT_FALSE(full.networkSummaries.isEmpty());
    ASSERT_FALSE(full.sensors.isEmpty());

    AppSnapshot sample = snapshotAt(full.timestamp);
    sample.servers = full.servers;
    sample.runs = {SnapshotTrimming::lightweightRun(full.runs.first())};
    sample.agentStatuses = full.agentStatuses;
    sample.labEventStores = full.labEventStores;
    sample.alerts = full.alerts;
    EXPECT_EQ(SnapshotTrimming::historySample(full), sample);

    AppSnapshot cached = sample;
    cached.networkSummaries = full.networkSummaries;
    cached.alerts = full.alerts.first(12);
    cached.labEvents = full.labEvents;
    EXPECT_EQ(SnapshotTrimming::diskSnapshot(full), cached);
}

TEST(SnapshotHistory, KeepsTheLast240SamplesAndCountsEveryRecord)
{
    SnapshotHistory history;
    for (int i = 0; i < 241; ++i) {
        AppSnapshot snapshot = snapshotAt(storeNow.addSecs(i));
        snapshot.processes = {process(u"ana"_s, i)};
        history.record(snapshot);
    }
    ASSERT_EQ(history.samples().size(), 240);
    EXPECT_EQ(history.samples().first().timestamp, storeNow.addSecs(1)) << "the 241st removed the first";
    EXPECT_EQ(history.samples().last().timestamp, storeNow.addSecs(240));
    EXPECT_TRUE(history.samples().last().processes.isEmpty()) << "samples are light";
    EXPECT_EQ(history.recorded(), 241u);
}
