// The user's view of a snapshot: which processes, runs, alerts, lab events, usage rows and network rows
// stay for the user "ana".
#include "QtPrinting.h"
#include "StoreRecords.h"

#include "runs/TrainingRuns.h"
#include "sample/SampleData.h"
#include "store/SnapshotHistory.h"
#include "store/SnapshotScoping.h"
#include "store/SnapshotTrimming.h"
#include "store/UserView.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

QStringList runNames(const AppSnapshot& snapshot)
{
    QStringList names;
    for (const TrainingRun& run : snapshot.runs)
        names << run.name;
    return names;
}

template <typename T>
QStringList titles(const QList<T>& items)
{
    QStringList found;
    for (const T& item : items)
        found << item.title;
    return found;
}

class SnapshotScoping : public ::testing::Test {
protected:
    SnapshotScoping()
    {
        ProcessStat own = process(u" ANA "_s, 12);
        own.command = u"python3 train.py --run-name=resnet-sweep"_s;
        full.processes = {own, process(u"anabel"_s, 40), process(u"bo"_s, 7)};

        TrainingRun byLog = trainingRun(u"node-a training"_s, u"node-a"_s);
        byLog.logTail = u"epoch 3 by Ana"_s;
        full.runs = {trainingRun(u"ana · bert"_s, u"node-a"_s), byLog, trainingRun(u"resnet-sweep"_s, u"node-b"_s),
                     trainingRun(u"bo · gpt"_s, u"node-a"_s), trainingRun({}, u"node-a"_s)};
        full.servers = {serverSummary(u"node-a"_s), serverSummary(u"node-b"_s), serverSummary(u"node-c"_s)};
        for (ServerSummary& server : full.servers)
            server.activeRuns = 9;

        full.alerts = {alert(u"GPU hot"_s, u"used by ana"_s), alert(u"Stalled"_s, u"resnet-sweep has no progress"_s),
                       alert(u"Zombie"_s, u"pid 120 defunct"_s), alert(u"Disk full"_s, u"bo's files"_s)};
        KestrovAlert byRunName = alert(u"Loss NaN"_s);
        byRunName.runName = u"ana · bert"_s;
        full.alerts << byRunName;

        LabEvent byUser = labEvent(u"1"_s, u"run started"_s);
        byUser.username = u"Ana"_s;
        LabEvent byPID = labEvent(u"2"_s, u"anomaly"_s);
        byPID.processPID = 12;
        LabEvent byCommand = labEvent(u"3"_s, u"command seen"_s);
        byCommand.command = u"python3 resnet-sweep.py"_s;
        LabEvent other = labEvent(u"4"_s, u"bo's run"_s);
        other.username = u"bo"_s;
        other.processPID = 7;
        full.labEvents = {byUser, byPID, byCommand, other, labEvent(u"5"_s, u"login of ana"_s)};

        full.sensors = SampleData::snapshot(0, [] { return storeNow; }).sensors;
        full.modelManagers = {ModelManager{}};
        full.recorderHealth = {RecorderHealth{}};
    }

    AppSnapshot full = snapshotAt();
};

} // namespace

TEST_F(SnapshotScoping, ANameOfOnlySpacesLeavesTheSnapshotAsItIs)
{
    EXPECT_EQ(scoped(full, u"  \n"_s), full);
}

TEST_F(SnapshotScoping, KeepsOwnProcessesAndTheRunsRelatedToThem)
{
    const AppSnapshot view = scoped(full, u"ana"_s);
    ASSERT_EQ(view.processes.size(), 1) << "owner differing only by case and spaces; anabel is someone else";
    EXPECT_EQ(view.processes.first().pid, 12);
    EXPECT_EQ(runNames(view), (QStringList{u"ana · bert"_s, u"node-a training"_s, u"resnet-sweep"_s}))
        << "by name, by log tail, by own command; an unnamed run never matches a command";
    QList<qint64> activeRuns;
    for (const ServerSummary& server : view.servers)
        activeRuns << server.activeRuns;
    EXPECT_EQ(activeRuns, (QList<qint64>{2, 1, 0})) << "every server stays, recounted";
    EXPECT_TRUE(view.sensors.isEmpty());
    EXPECT_TRUE(view.modelManagers.isEmpty());
    EXPECT_EQ(view.recorderHealth, full.recorderHealth);
}

TEST_F(SnapshotScoping, KeepsAlertsAndLabEventsThatConcernTheUser)
{
    const AppSnapshot view = scoped(full, u"ana"_s);
    EXPECT_EQ(titles(view.alerts), (QStringList{u"GPU hot"_s, u"Stalled"_s, u"Zombie"_s, u"Loss NaN"_s}))
        << "by name, own run name, own pid as a plain substring (12 in 120), the alert's run";
    EXPECT_EQ(titles(view.labEvents),
              (QStringList{u"run started"_s, u"anomaly"_s, u"command seen"_s, u"login of ana"_s}));
}

TEST_F(SnapshotScoping, KeepsOnlyTheUsersUsageRows)
{
    StudentUsage ana;
    ana.username = u"ANA"_s;
    StudentUsage bo;
    bo.username = u"bo"_s;
    UsageSummary shared;
    shared.serverName = u"node-a"_s;
    shared.summarySource = u"agent"_s;
    shared.students = {bo, ana};
    UsageSummary others = shared;
    others.serverName = u"node-b"_s;
    others.students = {bo};
    full.usageSummaries = {shared, others};

    const AppSnapshot view = scoped(full, u"ana"_s);
    ASSERT_EQ(view.usageSummaries.size(), 1);
    EXPECT_EQ(view.usageSummaries.first().serverName, u"node-a"_s);
    EXPECT_EQ(view.usageSummaries.first().summarySource, u"agent - scoped"_s);
    EXPECT_EQ(view.usageSummaries.first().students, QList<StudentUsage>{ana});
}

TEST_F(SnapshotScoping, NetworkSummariesKeepOwnSocketsAndInsightsOrLeave)
{
    const NetworkSummary sample = SampleData::snapshot(0, [] { return storeNow; }).networkSummaries.first();
    NetworkConnectionStat byUser;
    byUser.username = u"Ana"_s;
    NetworkConnectionStat byPID;
    byPID.username = u"root"_s;
    byPID.pid = 12;
    NetworkConnectionStat foreign;
    foreign.username = u"bo"_s;
    foreign.pid = 7;
    NetworkInsight aboutAna{u"i1"_s, AlertSeverity::info, u"Sign-in"_s, u"ana from campus"_s};

    NetworkSummary sockets = sample;
    sockets.connections = {byUser, foreign, byPID};
    sockets.insights = {};
    NetworkSummary insightOnly = sample;
    insightOnly.serverName = u"node-b"_s;
    insightOnly.connections = {foreign};
    insightOnly.insights = {aboutAna};
    NetworkSummary nothing = sample;
    nothing.serverName = u"node-c"_s;
    nothing.connections = {foreign};
    nothing.insights = {};
    full.networkSummaries = {sockets, insightOnly, nothing};

    const AppSnapshot view = scoped(full, u"ana"_s);
    ASSERT_EQ(view.networkSummaries.size(), 2);
    NetworkSummary expected;
    expected.serverName = sample.serverName;
    expected.generatedAt = sample.generatedAt;
    expected.connections = {byUser, byPID};
    expected.aiSummary = u"ana has 2 live sampled network connections in the current quarn export."_s;
    expected.summarySource = sample.summarySource + u" - scoped"_s;
    expected.sshLogStatus = u"unknown"_s;
    EXPECT_EQ(view.networkSummaries[0], expected);
    EXPECT_TRUE(view.networkSummaries[1].connections.isEmpty());
    EXPECT_EQ(view.networkSummaries[1].insights, QList<NetworkInsight>{aboutAna});
    EXPECT_EQ(view.networkSummaries[1].aiSummary,
              u"No live user-owned sockets are visible in this sample; retained scoped network insight rows."_s);

    full.networkSummaries = {sockets};
    full.networkSummaries.first().connections = {byPID};
    EXPECT_EQ(scoped(full, u"ana"_s).networkSummaries.first().aiSummary,
              u"ana has 1 live sampled network connection in the current quarn export."_s);
}

// Another account may name its training after the user, print the user's name in its log or run it from a
// command line that the user's own command contains: a run made from one account's processes is the user's
// exactly when that account is the user, whatever its name and log say. The run of the whole server is still
// the user's when its log names them.
TEST_F(SnapshotScoping, ARunOfOneAccountIsTheUsersExactlyWhenThatAccountIsTheUser)
{
    const auto ofAccount = [](const QString& name, qint64 anchor) {
        TrainingRun run = trainingRun(name, u"node-a"_s);
        run.hyperparameters.insert(TrainingRuns::anchorPIDKey.toString(), QString::number(anchor));
        return run;
    };
    TrainingRun named = ofAccount(u"bo · kestrov-ana-sweep"_s, 7);
    TrainingRun printing = ofAccount(u"bo · gpt"_s, 7);
    printing.logTail = u"step 40 (ana)"_s;
    TrainingRun inOwnCommand = ofAccount(u"bo · resnet"_s, 8);
    TrainingRun anas = ofAccount(u" Ana · bert"_s, 12);
    anas.logTail = u"no name here"_s;
    AppSnapshot snapshot = full;
    snapshot.processes[0].command = u"python3 train.py --note='bo · resnet'"_s;
    snapshot.runs = {named, printing, inOwnCommand, anas, full.runs[1]};

    const AppSnapshot view = scoped(snapshot, u"ana"_s);
    EXPECT_EQ(runNames(view), (QStringList{u" Ana · bert"_s, u"node-a training"_s}));
    EXPECT_EQ(view.servers[0].activeRuns, 2);
    EXPECT_EQ(runNames(scoped(snapshot, u"bo"_s)),
              (QStringList{u"bo · kestrov-ana-sweep"_s, u"bo · gpt"_s, u"bo · resnet"_s}));
}

TEST_F(SnapshotScoping, AHistorySampleKeepsOnlyRunsNamedAfterTheUser)
{
    const AppSnapshot view = scoped(SnapshotTrimming::historySample(full), u"ana"_s);
    EXPECT_EQ(runNames(view), QStringList{u"ana · bert"_s}) << "a sample has no log tail and no process";
}

TEST_F(SnapshotScoping, ASampleKeepsTheRunsKnownToBeTheUsersFromTheFullSnapshot)
{
    const QSet<QUuid> known{full.runs[1].id, full.runs[2].id};
    const AppSnapshot view = scoped(SnapshotTrimming::historySample(full), u"ana"_s, known);
    EXPECT_EQ(runNames(view), (QStringList{u"ana · bert"_s, u"node-a training"_s, u"resnet-sweep"_s}));
    EXPECT_EQ(view.servers[0].activeRuns, 2);
    EXPECT_EQ(view.servers[1].activeRuns, 1);
}

// The user's view of the history keeps every run the view of the full snapshot showed, so a run tied to the user
// by its log or the user's own command has its trend too.
TEST_F(SnapshotScoping, TheUsersHistoryKeepsTheRunsTheirViewOfTheSnapshotShows)
{
    SnapshotHistory history;
    history.record(full);
    history.record(full);
    UserView view;
    const QStringList shown = runNames(view.snapshot(full, u"ana"_s));
    ASSERT_EQ(shown, (QStringList{u"ana · bert"_s, u"node-a training"_s, u"resnet-sweep"_s}));
    const QList<AppSnapshot> samples = view.history(history, full, u"ana"_s);
    ASSERT_EQ(samples.size(), 2);
    for (const AppSnapshot& sample : samples)
        EXPECT_EQ(runNames(sample), shown);

    // A newer sample whose run no longer names the user in its log keeps the run the user was shown.
    AppSnapshot later = full;
    later.runs[1].logTail = u"epoch 4"_s;
    history.record(later);
    view.snapshotChanged();
    EXPECT_EQ(runNames(view.history(history, later, u"ana"_s).last()), shown);

    // Another user's view starts afresh and sees only what ties the samples to them.
    EXPECT_EQ(runNames(view.history(history, later, u"bo"_s).first()), QStringList{u"bo · gpt"_s});
}

// A summary keeps the user's own successful sign-ins, whatever the case of the name, and stays for them alone;
// another account's sign-in and the user's failed attempt leave.
TEST_F(SnapshotScoping, NetworkSummariesKeepTheUsersOwnSuccessfulSignIns)
{
    const auto event = [](const QString& id, const QString& type, const QString& user) {
        SSHAuthEvent e;
        e.id = id;
        e.type = type;
        e.user = user;
        e.remoteIP = u"198.51.100.7"_s;
        return e;
    };
    const SSHAuthEvent own = event(u"a"_s, u"success"_s, u"ANA"_s);
    NetworkSummary summary;
    summary.serverName = u"node-a"_s;
    summary.sshEvents = {own, event(u"b"_s, u"success"_s, u"bo"_s), event(u"c"_s, u"failed"_s, u"ana"_s),
                         event(u"d"_s, u"Success"_s, u"ana"_s)};
    NetworkSummary othersOnly = summary;
    othersOnly.serverName = u"node-b"_s;
    othersOnly.sshEvents = {event(u"e"_s, u"success"_s, u"bo"_s), event(u"f"_s, u"invalid_user"_s, u"ana"_s)};
    full.networkSummaries = {summary, othersOnly};

    const AppSnapshot view = scoped(full, u" ana "_s);
    ASSERT_EQ(view.networkSummaries.size(), 1);
    EXPECT_EQ(view.networkSummaries.first().serverName, u"node-a"_s);
    EXPECT_EQ(view.networkSummaries.first().sshEvents, QList<SSHAuthEvent>{own});
    EXPECT_TRUE(view.networkSummaries.first().connections.isEmpty());
}
