// The user's view of a snapshot: which processes, runs, alerts, lab events, usage rows and network rows
// stay for the user "ana".
#include "QtPrinting.h"
#include "StoreRecords.h"

#include "runs/TrainingRuns.h"
#include "sample/SampleData.h"
#include "screens/dashboard/PerimeterFigures.h"
#include "screens/network/ODNMSSHCardFigures.h"
#include "screens/network/ODNMSSHHistogram.h"
#include "store/SnapshotHistory.h"
#include "store/SnapshotScoping.h"
#include "store/SnapshotTrimming.h"
#include "store/UserView.h"

#include <gtest/gtest.h>

#include <functional>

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
    ASSERT_FALSE(full.sensors.isEmpty());
    EXPECT_EQ(view.sensors, full.sensors) << "load, temperatures and disk rates name no account";
    EXPECT_TRUE(view.modelManagers.isEmpty());
    EXPECT_EQ(view.recorderHealth, full.recorderHealth);
}

TEST_F(SnapshotScoping, KeepsAlertsAndLabEventsThatConcernTheUser)
{
    const AppSnapshot view = scoped(full, u"ana"_s);
    EXPECT_EQ(titles(view.alerts), (QStringList{u"GPU hot"_s, u"Stalled"_s, u"Zombie"_s, u"Loss NaN"_s}))
        << "about the server and naming no one else, or about the user's run; not one naming bo";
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

TEST_F(SnapshotScoping, NetworkSummariesKeepOwnSocketsAndInsightsBesideTheServersFigures)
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
    sockets.serverName = u"node-a"_s;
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
    ASSERT_EQ(view.networkSummaries.size(), 3) << "each summary stays for the server's own figures";
    NetworkSummary expected;
    expected.serverName = sockets.serverName;
    expected.generatedAt = sample.generatedAt;
    expected.totalRxBytes = sample.totalRxBytes;
    expected.totalTxBytes = sample.totalTxBytes;
    expected.interfaces = sample.interfaces;
    expected.connections = {byUser, byPID};
    expected.aiSummary = u"ana has 2 live sampled network connections in node-a's current export."_s;
    expected.summarySource = sample.summarySource + u" - scoped"_s;
    expected.sshLogStatus = u"unknown"_s;
    expected.anonymousSignIns = view.networkSummaries[0].anonymousSignIns;
    EXPECT_EQ(view.networkSummaries[0], expected);
    EXPECT_TRUE(view.networkSummaries[1].connections.isEmpty());
    EXPECT_EQ(view.networkSummaries[1].insights, QList<NetworkInsight>{aboutAna});
    EXPECT_EQ(view.networkSummaries[1].aiSummary,
              u"No live user-owned sockets are visible in this sample; retained scoped network insight rows."_s);
    EXPECT_TRUE(view.networkSummaries[2].connections.isEmpty());
    EXPECT_TRUE(view.networkSummaries[2].insights.isEmpty());
    EXPECT_EQ(view.networkSummaries[2].interfaces, sample.interfaces);

    // One connection, and a server without a name: the text names none rather than a made-up one.
    full.networkSummaries = {sockets};
    full.networkSummaries.first().connections = {byPID};
    full.networkSummaries.first().serverName = u" "_s;
    EXPECT_EQ(scoped(full, u"ana"_s).networkSummaries.first().aiSummary,
              u"ana has 1 live sampled network connection in the agent's current export."_s);
}

// Another account may name its training after the user, print the user's name in its log or run it from a
// command line that the user's own command contains: a run made from one account's processes is the user's
// exactly when that account is the user, whatever its name and log say. The run of the whole server is still
// the user's when its log names them.
TEST_F(SnapshotScoping, ARunOfOneAccountIsTheUsersExactlyWhenThatAccountIsTheUser)
{
    const auto ofAccount = [](const QString& name, const QString& account) {
        TrainingRun run = trainingRun(name, u"node-a"_s);
        run.owner = account;
        return run;
    };
    TrainingRun named = ofAccount(u"bo · kestrov-ana-sweep"_s, u"bo"_s);
    TrainingRun printing = ofAccount(u"bo · gpt"_s, u"bo"_s);
    printing.logTail = u"step 40 (ana)"_s;
    TrainingRun inOwnCommand = ofAccount(u"bo · resnet"_s, u"bo"_s);
    TrainingRun anas = ofAccount(u" Ana · bert"_s, u" Ana"_s);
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
    ASSERT_EQ(view.networkSummaries.size(), 2);
    EXPECT_EQ(view.networkSummaries.first().serverName, u"node-a"_s);
    EXPECT_EQ(view.networkSummaries.first().sshEvents, QList<SSHAuthEvent>{own});
    EXPECT_TRUE(view.networkSummaries.first().connections.isEmpty());
    EXPECT_TRUE(view.networkSummaries.last().sshEvents.isEmpty());
}

// The user's view keeps what the server reports about itself and names nobody: sensors, traffic totals,
// interface counters and the sign-in attempts by kind and minute. Each case is one figure of a busy server.
struct ServerFigureCase {
    const char* name;
    std::function<bool(const AppSnapshot& full, const AppSnapshot& view)> kept;
};

class SnapshotScopingServerFigures : public ::testing::TestWithParam<ServerFigureCase> { };

AppSnapshot busyServer()
{
    AppSnapshot full = SampleData::snapshot(0, [] { return storeNow; });
    NetworkSummary& network = full.networkSummaries.first();
    network.totalRxBytes = 9'000'000;
    network.totalTxBytes = 4'000'000;
    network.interfaces
        = {NetworkInterfaceStat{u"eth0"_s, u"ethernet"_s, u"10.0.0.5/24"_s, 9'000'000, 4'000'000, 9000, 4000}};
    // Forty failed attempts of someone else from a remote address, spread over the last four minutes.
    SSHAuthEvent failed;
    failed.id = u"ssh-1"_s;
    failed.type = u"failed"_s;
    failed.remoteIP = u"203.0.113.9"_s;
    failed.user = u"root"_s;
    failed.countryCode = u"DE"_s;
    failed.asnLabel = u"AS64500 Example"_s;
    failed.threatScore = 0.8;
    failed.attemptCount = 40;
    failed.firstSeen = full.timestamp.addSecs(-230);
    failed.lastSeen = full.timestamp.addSecs(-10);
    failed.rawLine = u"Failed password for root from 203.0.113.9 port 50022 ssh2"_s;
    SSHAuthEvent invalid = failed;
    invalid.id = u"ssh-2"_s;
    invalid.type = u"invalid_user"_s;
    invalid.user = u"admin"_s;
    invalid.attemptCount = 3;
    network.sshEvents = {failed, invalid};
    network.rawAuthLog = failed.rawLine;
    network.serverPublicIP = u"198.51.100.2"_s;
    return full;
}

TEST_P(SnapshotScopingServerFigures, TheUsersViewKeepsIt)
{
    const AppSnapshot full = busyServer();
    const AppSnapshot view = scoped(full, u"ana"_s);
    ASSERT_EQ(view.networkSummaries.size(), full.networkSummaries.size());
    EXPECT_TRUE(GetParam().kept(full, view)) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Scoping,
    SnapshotScopingServerFigures,
    ::testing::Values(
        ServerFigureCase{"sensors", [](const AppSnapshot& f, const AppSnapshot& v) { return v.sensors == f.sensors; }},
        ServerFigureCase{"traffic totals",
                         [](const AppSnapshot& f, const AppSnapshot& v) {
                             const NetworkSummary &a = f.networkSummaries[0], &b = v.networkSummaries[0];
                             return b.totalRxBytes == a.totalRxBytes && b.totalTxBytes == a.totalTxBytes;
                         }},
        ServerFigureCase{"interface counters",
                         [](const AppSnapshot& f, const AppSnapshot& v) {
                             return v.networkSummaries[0].interfaces == f.networkSummaries[0].interfaces;
                         }},
        ServerFigureCase{"sign-in attempts per minute and kind",
                         [](const AppSnapshot& f, const AppSnapshot& v) {
                             const auto bins = [&](const NetworkSummary& s) {
                                 return odnmSSHHistogram(s.signInActivity(), f.timestamp, 30);
                             };
                             const QList<ODNMSSHBin> all = bins(f.networkSummaries[0]);
                             const ODNMSSHCardFigures::Totals totals = ODNMSSHCardFigures::totals(all);
                             return totals.failed == 40 && totals.invalid == 3 && bins(v.networkSummaries[0]) == all;
                         }},
        ServerFigureCase{"failed sign-ins on the perimeter card",
                         [](const AppSnapshot&, const AppSnapshot& v) {
                             return PerimeterFigures::figures(v, true).sshFails == 43;
                         }}),
    [](const ::testing::TestParamInfo<ServerFigureCase>& info) {
        QString name = QString::fromUtf8(info.param.name);
        name.remove(u' ').remove(u'-');
        return name.toStdString();
    });

// What names another account, their process or a remote address stays out of the user's view.
TEST(SnapshotScopingWithheld, NoRemoteAddressOrOtherAccountReachesTheUsersView)
{
    const AppSnapshot full = busyServer();
    const NetworkSummary& source = full.networkSummaries[0];
    ASSERT_FALSE(source.connections.isEmpty());
    const NetworkSummary view = scoped(full, u"ana"_s).networkSummaries[0];
    EXPECT_TRUE(view.sshEvents.isEmpty());
    EXPECT_TRUE(view.connections.isEmpty()) << "the sample's sockets belong to other accounts";
    EXPECT_TRUE(view.packetAnalyses.isEmpty());
    EXPECT_TRUE(view.rawAuthLog.isEmpty());
    EXPECT_FALSE(view.serverPublicIP.has_value());
    EXPECT_FALSE(view.retention.has_value());
    ASSERT_TRUE(view.anonymousSignIns.has_value());
    ASSERT_EQ(view.anonymousSignIns->size(), source.sshEvents.size());
    for (qsizetype i = 0; i < source.sshEvents.size(); ++i) {
        const SSHAuthEvent& kept = view.anonymousSignIns->at(i);
        SSHAuthEvent expected;
        expected.type = source.sshEvents[i].type;
        expected.attemptCount = source.sshEvents[i].attemptCount;
        expected.firstSeen = source.sshEvents[i].firstSeen;
        expected.lastSeen = source.sshEvents[i].lastSeen;
        EXPECT_EQ(kept, expected) << "only the kind, the count and the times: no id, address, account, place or line";
    }
}
