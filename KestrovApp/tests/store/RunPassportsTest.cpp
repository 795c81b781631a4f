// Run passports: how a snapshot opens, updates and closes them, their order and cap, and the stored form.
#include "QtPrinting.h"
#include "StoreRecords.h"

#include "design/settings/Preferences.h"
#include "servers/ServerConfig.h"
#include "store/RunPassportSaver.h"
#include "store/RunPassportSettings.h"
#include "store/RunPassports.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

using Passports = QList<UserRunPassportRecord>;

const QString me = u" U01 "_s;

AppSnapshot lab(const QList<ProcessStat>& processes, const QList<TrainingRun>& runs = {})
{
    AppSnapshot snapshot = snapshotAt();
    snapshot.servers = {serverSummary(u"node-a"_s), serverSummary(u"node-b"_s)};
    snapshot.processes = processes;
    snapshot.runs = runs;
    return snapshot;
}

ProcessStat mine(qint64 pid, const QString& server = u"node-a"_s, ProcessKind kind = ProcessKind::training)
{
    ProcessStat p = process(u"u01"_s, pid, server, kind);
    p.cpuPercent = 150;
    p.residentMemoryKB = 2 * 1048576;
    return p;
}

ServerConfig listed(const QString& name)
{
    ServerConfig server;
    server.name = name;
    server.host = name + u".lab"_s;
    server.user = u"u01"_s;
    return server;
}

const QList<ServerConfig> bothListed{listed(u"node-a"_s), listed(u"node-b"_s)};

Passports merged(const Passports& before, const AppSnapshot& snapshot, const QList<ServerConfig>& servers = bothListed)
{
    const auto after = RunPassports::merge(before, snapshot, me, servers);
    EXPECT_TRUE(after);
    return after.value_or(Passports{});
}

const UserRunPassportRecord* find(const Passports& passports, const QString& id)
{
    const auto at = std::ranges::find(passports, id, &UserRunPassportRecord::id);
    return at == passports.end() ? nullptr : &*at;
}

} // namespace

TEST(RunPassports, KeysAreTheTrimmedLowerCaseUserTheServerAndThePidOrRun)
{
    EXPECT_EQ(UserRunPassportRecord::processID(u" U01 "_s, u"node-a"_s, 4242), u"u01|node-a|pid:4242"_s);
    EXPECT_EQ(UserRunPassportRecord::runID(u"U01"_s, u"node-a"_s, u"Bert-Base"_s), u"u01|node-a|run:bert-base"_s);
}

TEST(RunPassports, ABlankUserChangesNothing)
{
    EXPECT_FALSE(RunPassports::merge({}, lab({mine(1)}), u" \n "_s, bothListed));
}

TEST(RunPassports, AProcessWithoutARunOpensAPassportOfItsOwn)
{
    ProcessStat p = mine(4242);
    p.owner = u" U01 "_s;
    p.executable = u"torchrun"_s;
    p.gpuMemoryMB = 2048;
    const Passports after = merged({}, lab({p}));
    ASSERT_EQ(after.size(), 1);

    UserRunPassportRecord expected;
    expected.id = u"u01|node-a|pid:4242"_s;
    expected.username = u"U01"_s;
    expected.serverName = u"node-a"_s;
    expected.runName = u"torchrun"_s;
    expected.command = p.command;
    expected.firstSeenAt = storeNow;
    expected.lastSeenAt = storeNow;
    expected.status = RunStatus::running;
    expected.health = RunHealth::healthy;
    expected.vramUsedGB = 2;
    expected.cpuPercent = 150;
    expected.residentMemoryGB = 2;
    expected.processIDs = {4242};
    EXPECT_EQ(after.first(), expected);
}

TEST(RunPassports, CandidatesAreGPUWorkOfTheUser)
{
    struct Case {
        const char* name;
        ProcessKind kind;
        std::optional<double> gpuMemoryMB;
        QString owner;
        bool passport;
        RunHealth health;
    };
    const QList<Case> cases{
        {"training", ProcessKind::training, {}, u"u01"_s, true, RunHealth::healthy},
        {"gpu", ProcessKind::gpu, {}, u"U01"_s, true, RunHealth::healthy},
        {"notebook", ProcessKind::notebook, {}, u"u01"_s, true, RunHealth::unknown},
        {"scheduler", ProcessKind::scheduler, {}, u"u01"_s, true, RunHealth::unknown},
        {"system without GPU memory", ProcessKind::system, 0.0, u"u01"_s, false, {}},
        {"system with GPU memory", ProcessKind::system, 512.0, u"u01"_s, true, RunHealth::unknown},
        {"other without GPU memory", ProcessKind::other, {}, u"u01"_s, false, {}},
        {"someone else's", ProcessKind::training, 512.0, u"u02"_s, false, {}},
    };
    for (const Case& c : cases) {
        ProcessStat p = mine(7, u"node-a"_s, c.kind);
        p.owner = c.owner;
        p.gpuMemoryMB = c.gpuMemoryMB;
        const Passports after = merged({}, lab({p}));
        ASSERT_EQ(after.size(), c.passport ? 1 : 0) << c.name;
        if (c.passport) {
            EXPECT_EQ(after.first().health, c.health) << c.name;
            EXPECT_EQ(after.first().vramUsedGB, c.gpuMemoryMB.value_or(0) / 1024) << c.name;
        }
    }
}

TEST(RunPassports, TheSamePidOnTwoServersGivesTwoPassports)
{
    const Passports after = merged({}, lab({mine(9, u"node-a"_s), mine(9, u"node-b"_s)}));
    EXPECT_TRUE(find(after, u"u01|node-a|pid:9"_s));
    EXPECT_TRUE(find(after, u"u01|node-b|pid:9"_s));
}

TEST(RunPassports, AProcessTakesItsFiguresOnlyFromARunTheUserOwns)
{
    TrainingRun others = trainingRun(u"u02 · gpt"_s, u"node-a"_s);
    others.owner = u"u02"_s;
    others.throughput = 999;
    others.health = RunHealth::overheating;
    TrainingRun own = trainingRun(u"U01 · bert"_s, u"node-a"_s);
    own.owner = u"U01"_s;
    own.throughput = 1200;
    own.currentLoss = 0.7;
    own.vramTotalGB = 80;
    own.vramUsedGB = 30;
    own.health = RunHealth::degraded;

    const UserRunPassportRecord withOwn = merged({}, lab({mine(5)}, {others, own})).first();
    EXPECT_EQ(withOwn.runName, u"U01 · bert"_s);
    EXPECT_EQ(withOwn.throughput, 1200);
    EXPECT_EQ(withOwn.currentLoss, 0.7);
    EXPECT_EQ(withOwn.vramTotalGB, 80);
    EXPECT_EQ(withOwn.vramUsedGB, 30);
    EXPECT_EQ(withOwn.health, RunHealth::degraded);

    const UserRunPassportRecord onlyOthers = merged({}, lab({mine(5)}, {others})).first();
    EXPECT_EQ(onlyOthers.runName, u"python3"_s) << "never another user's run";
    EXPECT_EQ(onlyOthers.throughput, 0);
    EXPECT_EQ(onlyOthers.health, RunHealth::healthy);
}

TEST(RunPassports, LabEventsAreLinkedOnceAndTheLast20Kept)
{
    AppSnapshot snapshot = lab({mine(5), mine(6), mine(5, u"node-b"_s)});
    for (int i = 1; i <= 21; ++i) {
        LabEvent event = labEvent(u"e%1"_s.arg(i), u"event %1"_s.arg(i));
        event.username = u"U01"_s;
        event.processPID = 5;
        event.serverName = u"node-b"_s; // a pid matches on any server
        snapshot.labEvents << event;
    }
    LabEvent serverWide = labEvent(u"server"_s, u"node-a note"_s);
    serverWide.username = u"u01"_s;
    LabEvent othersEvent = labEvent(u"other"_s, u"not mine"_s);
    othersEvent.username = u"u02"_s;
    snapshot.labEvents << serverWide << othersEvent;

    const Passports once = merged({}, snapshot);
    const UserRunPassportRecord* five = find(once, u"u01|node-a|pid:5"_s);
    ASSERT_TRUE(five);
    QList<QString> expected;
    for (int i = 3; i <= 21; ++i)
        expected << u"e%1"_s.arg(i);
    expected << u"server"_s;
    EXPECT_EQ(five->notificationEventIDs, expected) << "e1 and e2 pushed out by the 22 linked";
    EXPECT_EQ(five->lastNotificationTitle, u"node-a note"_s);
    EXPECT_EQ(find(once, u"u01|node-a|pid:6"_s)->notificationEventIDs, QList<QString>{u"server"_s})
        << "an event without a pid concerns every process of the user on its server";
    EXPECT_EQ(find(once, u"u01|node-b|pid:5"_s)->notificationEventIDs.size(), 20);

    const Passports twice = merged(once, snapshot);
    EXPECT_EQ(*find(twice, u"u01|node-a|pid:6"_s), *find(once, u"u01|node-a|pid:6"_s))
        << "events already linked change nothing";
}

// Another account may name its training after the user: a run of one account's processes is the user's only when
// that account is the user.
TEST(RunPassports, ANeighboursRunNamedAfterTheUserHasNoPassport)
{
    TrainingRun neighbours = trainingRun(u"u02 · u01-finetune"_s, u"node-a"_s);
    neighbours.owner = u"u02"_s;
    TrainingRun own = trainingRun(u"u01 · bert"_s, u"node-a"_s);
    own.owner = u"u01"_s;
    QStringList names;
    for (const UserRunPassportRecord& passport : merged({}, lab({}, {neighbours, own})))
        names << passport.runName;
    EXPECT_EQ(names, QStringList{u"u01 · bert"_s});
}

TEST(RunPassports, ARunNamedAfterTheUserHasAStructuredPassport)
{
    TrainingRun run = trainingRun(u"BERT-u01-finetune"_s, u"node-a"_s);
    run.logTail = u" \n"_s;
    run.currentLoss = 1.5;
    run.powerDrawW = 300;
    const Passports after = merged({}, lab({}, {run}));
    ASSERT_EQ(after.size(), 1);
    const UserRunPassportRecord& passport = after.first();
    EXPECT_EQ(passport.id, u"u01|node-a|run:bert-u01-finetune"_s);
    EXPECT_EQ(passport.command, u"Structured training run"_s);
    EXPECT_EQ(passport.firstSeenAt, run.startedAt);
    EXPECT_EQ(passport.lastSeenAt, storeNow);
    EXPECT_EQ(passport.currentLoss, 1.5);
    EXPECT_EQ(passport.powerDrawW, 300);
    EXPECT_TRUE(passport.processIDs.isEmpty());

    run.logTail = u"step 5"_s;
    run.currentLoss.reset();
    AppSnapshot later = lab({}, {run});
    later.timestamp = storeNow.addSecs(2);
    const UserRunPassportRecord again = merged(after, later).first();
    EXPECT_EQ(again.command, u"Structured training run"_s) << "the command stays";
    EXPECT_EQ(again.currentLoss, std::nullopt) << "the run's figures replace the old ones";
    EXPECT_EQ(again.lastSeenAt, storeNow.addSecs(2));
}

TEST(RunPassports, AJobThatEndsIsClosedUnlessItsServerDidNotReport)
{
    TrainingRun degradedRun = trainingRun(u"u01 · sick"_s, u"node-b"_s);
    degradedRun.owner = u"u01"_s;
    degradedRun.health = RunHealth::degraded;
    const Passports running = merged({}, lab({mine(1), mine(2, u"node-b"_s)}, {degradedRun}));
    ASSERT_EQ(running.size(), 3);
    UserRunPassportRecord foreign = running.first();
    foreign.id = u"u02|node-a|pid:3"_s;
    foreign.username = u"u02"_s;
    const Passports withForeign = Passports(running) << foreign;

    const auto statusOf = [](const Passports& passports, const QString& id) {
        const UserRunPassportRecord* passport = find(passports, id);
        return passport ? std::pair(passport->status, passport->health)
                        : std::pair(RunStatus::idle, RunHealth::unknown);
    };
    const Passports ended = merged(withForeign, lab({}));
    EXPECT_EQ(statusOf(ended, u"u01|node-a|pid:1"_s), std::pair(RunStatus::completed, RunHealth::unknown));
    EXPECT_EQ(statusOf(ended, u"u01|node-b|run:u01 · sick"_s), std::pair(RunStatus::completed, RunHealth::degraded));
    EXPECT_EQ(statusOf(ended, u"u02|node-a|pid:3"_s), std::pair(RunStatus::running, RunHealth::healthy))
        << "another user's passport is never closed";

    AppSnapshot failed = lab({});
    failed.servers[1].state = ServerConnectionState::offline;
    const Passports offline = merged(running, failed);
    EXPECT_EQ(statusOf(offline, u"u01|node-a|pid:1"_s).first, RunStatus::completed);
    EXPECT_EQ(statusOf(offline, u"u01|node-b|pid:2"_s).first, RunStatus::running) << "offline server: not observed";
    AppSnapshot missing = lab({});
    missing.servers.removeLast();
    EXPECT_EQ(statusOf(merged(running, missing), u"u01|node-b|pid:2"_s).first, RunStatus::running);
    EXPECT_EQ(statusOf(merged(running, AppSnapshot{}), u"u01|node-a|pid:1"_s).first, RunStatus::running)
        << "a snapshot that reports none of the listed servers ends nothing";

    const Passports reopened = merged(ended, lab({mine(1)}));
    EXPECT_EQ(statusOf(reopened, u"u01|node-a|pid:1"_s), std::pair(RunStatus::running, RunHealth::healthy));
}

// The user's jobs on node-b once node-b stops showing them: a server still listed keeps its passports open while it
// is offline or unreported, as the detectors keep its runs; a server taken off the list closes them, whatever the
// snapshot says of it.
struct ServerLeft {
    const char* name;
    std::optional<ServerConnectionState> reported; // none: missing from the snapshot
    bool stillListed;
    RunStatus status;
};

class RunPassportsWhenAServer : public ::testing::TestWithParam<ServerLeft> { };

TEST_P(RunPassportsWhenAServer, ClosesTheUsersJobsOnlyWhenItIsReadOrNoLongerListed)
{
    const ServerLeft& c = GetParam();
    const Passports running = merged({}, lab({mine(1, u"node-b"_s)}, {trainingRun(u"u01 · bert"_s, u"node-b"_s)}));
    ASSERT_EQ(running.size(), 2);
    AppSnapshot later = lab({});
    if (c.reported)
        later.servers[1].state = *c.reported;
    else
        later.servers.removeLast();
    const QList<ServerConfig> servers = c.stillListed ? bothListed : QList<ServerConfig>{listed(u"node-a"_s)};
    const Passports after = merged(running, later, servers);
    for (const QString& id : {u"u01|node-b|pid:1"_s, u"u01|node-b|run:u01 · bert"_s}) {
        const UserRunPassportRecord* passport = find(after, id);
        ASSERT_NE(passport, nullptr) << id.toStdString();
        EXPECT_EQ(passport->status, c.status) << id.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Servers,
    RunPassportsWhenAServer,
    ::testing::Values(ServerLeft{"ListedAndRead", ServerConnectionState::connected, true, RunStatus::completed},
                      ServerLeft{"ListedAndOffline", ServerConnectionState::offline, true, RunStatus::running},
                      ServerLeft{"ListedAndUnreported", std::nullopt, true, RunStatus::running},
                      ServerLeft{"RemovedButStillRead", ServerConnectionState::connected, false, RunStatus::completed},
                      ServerLeft{"RemovedAndOffline", ServerConnectionState::offline, false, RunStatus::completed},
                      ServerLeft{"RemovedAndUnreported", std::nullopt, false, RunStatus::completed}),
    [](const ::testing::TestParamInfo<ServerLeft>& info) { return info.param.name; });

TEST(RunPassports, AnEmptyListClosesEveryOpenPassportOfTheUser)
{
    const Passports running = merged({}, lab({mine(1), mine(2, u"node-b"_s)}));
    const Passports after = merged(running, AppSnapshot{}, {});
    ASSERT_EQ(after.size(), 2);
    for (const UserRunPassportRecord& passport : after)
        EXPECT_EQ(passport.status, RunStatus::completed) << passport.id.toStdString();
}

TEST(RunPassports, NewestFirstThenByRunNameAndAtMost240)
{
    Passports many;
    for (int i = 0; i < 241; ++i) {
        UserRunPassportRecord passport;
        passport.id = u"u02|node-a|pid:%1"_s.arg(i);
        passport.username = u"u02"_s;
        passport.runName = u"run %1"_s.arg(i, 3, 10, QChar(u'0'));
        passport.status = RunStatus::completed;
        passport.lastSeenAt = storeNow.addSecs(i / 2);
        many << passport;
    }
    const Passports after = merged(many, lab({}));
    ASSERT_EQ(after.size(), 240);
    EXPECT_EQ(after[0].runName, u"run 240"_s);
    EXPECT_EQ(after[1].runName, u"run 238"_s) << "equal times: by run name";
    EXPECT_EQ(after[2].runName, u"run 239"_s);
    EXPECT_EQ(after.last().runName, u"run 000"_s) << "the 241st by recency, run 001, dropped";
}

TEST(RunPassportSettings, StoresCompactJSONWithDatesInSecondsSince2001)
{
    UserRunPassportRecord passport = merged({}, lab({mine(4242)})).first();
    passport.firstSeenAt = QDateTime(QDate(2001, 1, 1), QTime(0, 1, 40, 500), Qt::UTC);
    passport.notificationEventIDs = {u"e1"_s};
    passport.lastNotificationTitle = u"OOM"_s;
    UserRunPassportRecord withoutOptionals = passport;
    withoutOptionals.id = u"u01|node-a|pid:1"_s;
    withoutOptionals.lastNotificationTitle.reset();
    const Passports passports{passport, withoutOptionals};

    const std::optional<QByteArray> text = RunPassportSettings::encode(passports);
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->contains('\n')) << "compact";
    const QJsonArray array = QJsonDocument::fromJson(*text).array();
    ASSERT_EQ(array.size(), 2);
    const QJsonObject first = array[0].toObject();
    EXPECT_EQ(first.value(u"firstSeenAt"_s).toDouble(), 100.5);
    EXPECT_EQ(first.value(u"status"_s).toString(), u"running"_s);
    EXPECT_EQ(first.size(), 20) << "every field but the absent loss";
    EXPECT_FALSE(array[1].toObject().contains(u"lastNotificationTitle"_s));
    EXPECT_EQ(RunPassportSettings::decode(*text), passports);

    QJsonArray damaged = array;
    QJsonObject noPIDs = damaged[1].toObject();
    noPIDs.remove(u"processIDs"_s);
    damaged[1] = noPIDs;
    EXPECT_TRUE(RunPassportSettings::decode(QJsonDocument(damaged).toJson()).isEmpty())
        << "one unreadable passport makes the whole value unreadable";
    EXPECT_TRUE(RunPassportSettings::decode("not json").isEmpty());

    passport.throughput = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(RunPassportSettings::encode({passport}));
}

class RunPassportSaverTest : public ::testing::Test {
protected:
    ~RunPassportSaverTest() override { pool.waitForDone(); }

    bool await(const QFuture<bool>& future)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 5000));
        return future.result();
    }
    Passports stored() const { return RunPassportSettings::load(preferences); }

    QTemporaryDir dir;
    Preferences preferences{dir.filePath(u"preferences.conf"_s)};
    QThreadPool pool;
    RunPassportSaver saver{preferences, &pool, std::chrono::milliseconds(0)};
    const Passports one = merged({}, lab({mine(1)}));
    const Passports two = merged({}, lab({mine(1), mine(2)}));
};

TEST_F(RunPassportSaverTest, SavesInTheBackgroundAndOnlyWhatChanged)
{
    EXPECT_TRUE(await(saver.save(one)));
    EXPECT_EQ(stored(), one);
    EXPECT_FALSE(await(saver.save(one))) << "the same text is not written again";
    EXPECT_TRUE(await(saver.save(two)));
    EXPECT_EQ(Preferences(preferences.path()).value(QLatin1StringView(PreferenceKey::userRunPassports)).toByteArray(),
              RunPassportSettings::encode(two));

    Passports broken = two;
    broken.first().cpuPercent = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(await(saver.save(broken)));
    EXPECT_EQ(stored(), two) << "a list JSON cannot hold leaves the stored value";
}

TEST_F(RunPassportSaverTest, ANewerSaveOvertakesAnOlderOne)
{
    pool.setMaxThreadCount(1);
    QSemaphore release;
    pool.start([&release] { release.acquire(); });
    const QFuture<bool> older = saver.save(one);
    const QFuture<bool> newer = saver.save(two);
    release.release();
    EXPECT_FALSE(await(older));
    EXPECT_TRUE(await(newer));
    EXPECT_EQ(stored(), two);
}

TEST_F(RunPassportSaverTest, SavesSoonAfterAWriteWaitAndOnlyTheNewestIsWritten)
{
    const Passports three = merged({}, lab({mine(1), mine(2), mine(3)}));
    auto spaced = std::make_unique<RunPassportSaver>(preferences, &pool, std::chrono::milliseconds(400));
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    EXPECT_TRUE(await(spaced->save(one))) << "the first save writes at once";
    const QFuture<bool> second = spaced->save(two);
    const QFuture<bool> third = spaced->save(three);
    EXPECT_FALSE(await(second)) << "overtaken while it waited";
    EXPECT_EQ(stored(), one) << "nothing more is written before the spacing has passed";
    EXPECT_TRUE(await(third));
    EXPECT_GE(sinceFirst.elapsed(), 400);
    EXPECT_EQ(stored(), three);

    // A list still waiting when the saver goes is written on the way out, as the program quits.
    const QFuture<bool> last = spaced->save(two);
    EXPECT_FALSE(last.isFinished());
    spaced.reset();
    EXPECT_EQ(Preferences(preferences.path()).value(QLatin1StringView(PreferenceKey::userRunPassports)).toByteArray(),
              RunPassportSettings::encode(two));
    EXPECT_TRUE(last.isFinished() && last.result());
}
