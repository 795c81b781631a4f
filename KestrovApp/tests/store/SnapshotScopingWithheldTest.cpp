// The user's view of a busy server names nobody else: another account's name, process, command, run and address
// are in every field of the full snapshot that can hold them, made by the collector's own rules where it has them,
// and none of them is in the user's view, whole or as the snapshot cache writes it.
#include "StoreRecords.h"

#include "alerts/CollectorLabEvents.h"
#include "alerts/ThresholdAlerts.h"
#include "runs/TrainingRuns.h"
#include "snapshot/SnapshotDiskStore.h"
#include "store/SnapshotScoping.h"
#include "store/SnapshotTrimming.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

// What only the other account carries.
const QString otherAccount = u"zorkwell"_s;
const qint64 otherPID = 987'651;
const QString otherCommand = u"python3 /home/zorkwell/qux_secret_train.py"_s;
const QString otherExecutable = u"quxbin"_s;
const QString otherAddress = u"203.0.113.77"_s;
const QString otherRun = u"zorkwell · qux-sweep"_s;
const QStringList otherTokens{otherAccount,  QString::number(otherPID), u"qux_secret"_s, otherExecutable, otherAddress,
                              u"qux-sweep"_s};

const QString user = u"ana"_s;
const qint64 userPID = 41'200;

ServerConfig serverConfig()
{
    ServerConfig server;
    server.id = StableID::uuid(u"node-a"_s);
    server.name = u"node-a"_s;
    server.host = u"node-a.lab"_s;
    server.processAnomalyAlertsEnabled = true;
    return server;
}

ProcessStat busy(const QString& owner, qint64 pid, const QString& executable, const QString& command)
{
    ProcessStat p = process(owner, pid);
    p.executable = executable;
    p.command = command;
    p.cpuPercent = 900;
    p.residentMemoryKB = 400LL * 1024 * 1024;
    p.gpuMemoryMB = 30'000;
    p.gpuBusID = u"00000000:3B:00.0"_s;
    return p;
}

ProcessStat zombie(const QString& owner, qint64 pid, const QString& executable)
{
    ProcessStat p = process(owner, pid);
    p.executable = executable;
    p.state = u"Z"_s;
    p.command = u"["_s + executable + u"] <defunct>"_s;
    return p;
}

AppSnapshot busyServer()
{
    const ServerConfig server = serverConfig();
    GPUStat gpu;
    gpu.index = 0;
    gpu.name = u"NVIDIA H100"_s;
    gpu.temperatureC = 91;
    gpu.memoryUsedMB = 79'000;
    gpu.memoryTotalMB = 80'000;
    gpu.busID = u"00000000:3B:00.0"_s;

    AppSnapshot full = snapshotAt();
    ServerSummary summary = serverSummary(u"node-a"_s);
    summary.gpus = {gpu};
    full.servers = {summary};
    full.processes = {
        busy(otherAccount, otherPID, otherExecutable, otherCommand),
        busy(user, userPID, u"python3"_s, u"python3 train.py --run-name=bert"_s),
        zombie(otherAccount, otherPID + 1, otherExecutable),
        zombie(user, userPID + 1, u"python3"_s),
    };
    full.runs = TrainingRuns::makePerUserRuns(server, {gpu}, full.processes, storeNow);
    for (TrainingRun& run : full.runs) {
        run.logTail = run.owner == otherAccount ? u"step 5 loss 2.1 on "_s + otherAddress : u"step 5 loss 1.9"_s;
        if (run.owner == otherAccount)
            run.name = otherRun;
    }
    full.alerts = ThresholdAlerts::makeAlerts(server, std::nullopt, full.runs, {}, {gpu}, full.processes, storeNow);
    full.labEvents = CollectorLabEvents::makeLabEvents(server, full.alerts, full.processes, storeNow);
    // An agent's event about nobody in particular that another account's work wrote, mentioning the user.
    LabEvent written = labEvent(u"agent-1"_s, u"Checkpoint by "_s + otherAccount + u" for ana"_s);
    written.message = otherCommand;
    full.labEvents << written;

    NetworkConnectionStat theirs;
    theirs.protocolName = u"tcp"_s;
    theirs.localAddress = u"10.0.0.5:22"_s;
    theirs.remoteAddress = otherAddress + u":50022"_s;
    theirs.username = otherAccount;
    theirs.pid = otherPID;
    theirs.processName = otherExecutable;
    NetworkConnectionStat own = theirs;
    own.remoteAddress = u"198.51.100.4:443"_s;
    own.username = user;
    own.pid = userPID;
    own.processName = u"python3"_s;
    SSHAuthEvent signIn;
    signIn.id = u"s1"_s;
    signIn.type = u"success"_s;
    signIn.user = otherAccount;
    signIn.remoteIP = otherAddress;
    signIn.rawLine = u"Accepted publickey for "_s + otherAccount + u" from "_s + otherAddress;
    NetworkSummary network;
    network.serverName = u"node-a"_s;
    network.connections = {theirs, own};
    network.sshEvents = {signIn};
    network.insights = {NetworkInsight{u"i1"_s, AlertSeverity::warning, u"Busy sockets"_s,
                                       u"ana and "_s + otherAccount + u" hold most sockets"_s}};
    network.rawAuthLog = signIn.rawLine;
    network.aiSummary = otherAccount + u" is the top talker"_s;
    full.networkSummaries = {network};

    StudentUsage theirUsage;
    theirUsage.username = otherAccount;
    theirUsage.activeCommands = {otherCommand};
    StudentUsage ownUsage;
    ownUsage.username = user;
    UsageSummary usage;
    usage.serverName = u"node-a"_s;
    usage.summary = u"Top users: "_s + otherAccount + u", ana"_s;
    usage.students = {theirUsage, ownUsage};
    full.usageSummaries = {usage};

    RecorderHealth recorder;
    recorder.serverName = u"node-a"_s;
    recorder.activePids = {otherPID, userPID};
    recorder.activeRecorders = {RecorderActiveEntry{otherPID, otherAccount, u"/var/log/kestrov/qux-sweep.jsonl"_s,
                                                    u"/home/zorkwell/qux_secret.log"_s, otherCommand, storeNow},
                                RecorderActiveEntry{userPID, user, u"/var/log/kestrov/bert.jsonl"_s, std::nullopt,
                                                    u"python3 train.py"_s, storeNow}};
    recorder.adoptedPaths = {u"/home/zorkwell/qux_secret.log"_s};
    full.recorderHealth = {recorder};
    return full;
}

QStringList tokensIn(const QByteArray& text)
{
    QStringList found;
    for (const QString& token : otherTokens) {
        if (QString::fromUtf8(text).contains(token, Qt::CaseInsensitive))
            found << token;
    }
    return found;
}

} // namespace

TEST(SnapshotScopingWithheld, NoFieldOfTheUsersViewNamesAnotherAccount)
{
    const AppSnapshot full = busyServer();
    const QByteArray whole = QJsonDocument(full.toJson()).toJson();
    ASSERT_EQ(tokensIn(whole), otherTokens) << "the full snapshot carries every token";
    for (const QString& title : {u"GPU temperature high"_s, u"VRAM pressure"_s, u"Zombie processes detected"_s,
                                 u"Process CPU runaway"_s, u"Process memory runaway"_s})
        ASSERT_NE(std::ranges::find(full.alerts, title, &KestrovAlert::title), full.alerts.end())
            << title.toStdString();

    const AppSnapshot view = scoped(full, user);
    EXPECT_EQ(tokensIn(QJsonDocument(view.toJson()).toJson()), QStringList());

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(u"latest.json"_s);
    ASSERT_TRUE(SnapshotDiskStore::write(SnapshotTrimming::diskSnapshot(view), path));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(tokensIn(written.readAll()), QStringList()) << "as the snapshot cache writes it";
}

// The user still sees what is theirs on that server: the alerts their processes are in, each listing only their own
// processes and counting the rest, the GPU alerts naming their own run, their events, sockets and recorder entry.
TEST(SnapshotScopingWithheld, TheUsersOwnPartOfEachRecordStays)
{
    const AppSnapshot view = scoped(busyServer(), user);
    QStringList titles;
    for (const KestrovAlert& alert : view.alerts) {
        titles << alert.title;
        ASSERT_FALSE(alert.processes.isEmpty()) << alert.title.toStdString();
        for (const AlertProcessEntry& entry : alert.processes)
            EXPECT_EQ(entry.owner, user);
        if (alert.gpuIndex) {
            EXPECT_EQ(alert.runName, u"ana · bert"_s) << alert.title.toStdString();
        }
    }
    EXPECT_EQ(titles.size(), 5) << titles.join(u", "_s).toStdString();
    const auto zombies = std::ranges::find(view.alerts, u"Zombie processes detected"_s, &KestrovAlert::title);
    ASSERT_NE(zombies, view.alerts.end());
    EXPECT_EQ(zombies->message,
              u"2 zombie processes visible on node-a: ana pid 41201 python3 and 1 process of "
              u"another account. Check the parent process or service supervisor."_s);
    const auto cpu = std::ranges::find(view.alerts, u"Process CPU runaway"_s, &KestrovAlert::title);
    ASSERT_NE(cpu, view.alerts.end());
    EXPECT_EQ(cpu->message,
              u"CPU threshold 800% exceeded: ana pid 41200 900% python3 and 1 process of another "
              u"account."_s);

    QStringList events;
    for (const LabEvent& event : view.labEvents)
        events << event.title;
    EXPECT_TRUE(events.contains(u"Zombie processes detected"_s)) << events.join(u", "_s).toStdString();
    EXPECT_FALSE(events.contains(u"Checkpoint by zorkwell for ana"_s));

    ASSERT_EQ(view.networkSummaries.size(), 1);
    ASSERT_EQ(view.networkSummaries[0].connections.size(), 1);
    EXPECT_EQ(view.networkSummaries[0].connections[0].pid, userPID);
    ASSERT_EQ(view.recorderHealth.size(), 1);
    EXPECT_EQ(view.recorderHealth[0].activePids, QList<qint64>{userPID});
    ASSERT_EQ(view.recorderHealth[0].activeRecorders.size(), 1);
    EXPECT_TRUE(view.recorderHealth[0].adoptedPaths.isEmpty());
    ASSERT_EQ(view.usageSummaries.size(), 1);
    EXPECT_TRUE(view.usageSummaries[0].summary.isEmpty());
}

// A GPU alert reaches the accounts whose processes are on that GPU, and only them; one that lists processes reaches
// the accounts it lists.
TEST(SnapshotScopingWithheld, AGPUAlertReachesTheAccountsOnThatGPU)
{
    AppSnapshot full = busyServer();
    ProcessStat elsewhere = process(u"cleo"_s, 5'000);
    full.processes << elsewhere;
    const auto gpuAlerts = [](const AppSnapshot& view) {
        return std::ranges::count_if(view.alerts, [](const KestrovAlert& alert) { return alert.gpuIndex.has_value(); });
    };
    EXPECT_EQ(gpuAlerts(scoped(full, user)), 2);
    EXPECT_EQ(gpuAlerts(scoped(full, otherAccount)), 2);
    EXPECT_EQ(gpuAlerts(scoped(full, u"cleo"_s)), 0) << "nothing of cleo's is on the GPU";
}
