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
    ASSERT_FALSE(full.usageSummaries.isEmpty());
    for (const UsageSummary& usage : full.usageSummaries) {
        UsageSummary memories;
        memories.serverName = usage.serverName;
        memories.generatedAt = usage.generatedAt;
        for (const StudentUsage& student : usage.students)
            memories.students.append(StudentUsage{.username = student.username, .gpuMemoryGB = student.gpuMemoryGB});
        sample.usageSummaries.append(memories);
    }
    EXPECT_EQ(SnapshotTrimming::historySample(full), sample) << "the sample network has no verified sign-in";

    AppSnapshot cached = sample;
    cached.usageSummaries.clear();
    cached.networkSummaries = full.networkSummaries;
    cached.alerts = full.alerts.first(12);
    cached.labEvents = full.labEvents;
    EXPECT_EQ(SnapshotTrimming::diskSnapshot(full), cached);
}

// A sample keeps, per server, the threat score of each origin's first verified sign-in for each account, and
// nothing else of the sign-ins; a server without one keeps no network row.
TEST(SnapshotTrimming, TheSampleKeepsEachOriginsVerifiedSignInScoreOncePerAccount)
{
    const auto signIn = [](const QString& type, const QString& ip, const QString& user, double score) {
        SSHAuthEvent event;
        event.id = ip + user + type;
        event.type = type;
        event.remoteIP = ip;
        event.user = user;
        event.threatScore = score;
        event.countryCode = u"DE"_s;
        event.attemptCount = 3;
        event.rawLine = u"Accepted publickey"_s;
        return event;
    };
    const auto light = [](const SSHAuthEvent& event) {
        SSHAuthEvent kept;
        kept.type = event.type;
        kept.remoteIP = event.remoteIP;
        kept.user = event.user;
        kept.threatScore = event.threatScore;
        return kept;
    };
    AppSnapshot full = snapshotAt(storeNow);
    NetworkSummary a;
    a.serverName = u"a"_s;
    a.generatedAt = storeNow;
    a.totalRxBytes = 10;
    const SSHAuthEvent first = signIn(u"success"_s, u"198.51.100.7"_s, u"ana"_s, 0.2);
    const SSHAuthEvent other = signIn(u"success"_s, u"198.51.100.7"_s, u"bo"_s, 0.4);
    a.sshEvents = {signIn(u"failed"_s, u"198.51.100.7"_s, u"ana"_s, 0.9), first, other,
                   signIn(u"success"_s, u"198.51.100.7"_s, u"ANA"_s, 0.3)};
    NetworkSummary quiet;
    quiet.serverName = u"b"_s;
    quiet.sshEvents = {signIn(u"invalid_user"_s, u"203.0.113.9"_s, u"root"_s, 0.9)};
    full.networkSummaries = {a, quiet};

    NetworkSummary expected;
    expected.serverName = u"a"_s;
    expected.generatedAt = storeNow;
    expected.sshEvents = {light(first), light(other)};
    EXPECT_EQ(SnapshotTrimming::historySample(full).networkSummaries, QList<NetworkSummary>{expected});

    // For one person (the user's view) only their own, named in any case and spacing.
    expected.sshEvents = {light(first)};
    EXPECT_EQ(SnapshotTrimming::historySample(SnapshotTrimming::ofPerson(full, u" Ana "_s)).networkSummaries,
              QList<NetworkSummary>{expected});
    EXPECT_TRUE(SnapshotTrimming::historySample(SnapshotTrimming::ofPerson(full, u"cy"_s)).networkSummaries.isEmpty());
}

TEST(SnapshotTrimming, TheSampleKeepsEachUsersGPUMemoryOrOnlyThePersons)
{
    AppSnapshot full = snapshotAt(storeNow);
    UsageSummary usage;
    usage.serverName = u"a"_s;
    usage.generatedAt = storeNow;
    usage.summary = u"two users"_s;
    for (const QString& user : {u"ana"_s, u"bo"_s}) {
        StudentUsage row;
        row.username = user;
        row.gpuMemoryGB = user.size();
        row.cpuPercent = 50;
        row.recentCommands = {u"python3 train.py"_s};
        usage.students << row;
    }
    full.usageSummaries = {usage, UsageSummary{}};
    UsageSummary expected;
    expected.serverName = u"a"_s;
    expected.generatedAt = storeNow;
    expected.students
        = {StudentUsage{.username = u"ana"_s, .gpuMemoryGB = 3}, StudentUsage{.username = u"bo"_s, .gpuMemoryGB = 2}};
    EXPECT_EQ(SnapshotTrimming::historySample(full).usageSummaries, QList<UsageSummary>{expected});
    expected.students.removeLast();
    EXPECT_EQ(SnapshotTrimming::historySample(SnapshotTrimming::ofPerson(full, u"ANA"_s)).usageSummaries,
              QList<UsageSummary>{expected});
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
