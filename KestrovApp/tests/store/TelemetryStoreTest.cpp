// The telemetry store with injected parts: a collector the test answers by hand, a clock it moves,
// server list and cache files in a temporary folder, and in-memory passwords and notifications.
#include "QtPrinting.h"
#include "SettleChains.h"

#include "design/settings/Preferences.h"
#include "model/StableID.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "screens/sessions/figures/SessionsFigures.h"
#include "screens/usage/ODUsageFigures.h"
#include "secrets/InMemorySecretStore.h"
#include "servers/ConfigLoader.h"
#include "snapshot/SnapshotDiskStore.h"
#include "store/RunPassportSettings.h"
#include "store/TelemetryStore.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

ServerConfig server(const QString& name, const QString& user = u"ana"_s, bool enabled = true)
{
    ServerConfig config;
    config.id = QUuid::createUuid();
    config.name = name;
    config.host = name + u".lab"_s;
    config.user = user;
    config.isEnabled = enabled;
    return config;
}

AppSnapshot withRuns(const QList<QUuid>& ids)
{
    AppSnapshot snapshot = AppSnapshot::empty([] { return now; });
    for (const QUuid& id : ids) {
        TrainingRun run;
        run.id = id;
        snapshot.runs.append(run);
    }
    return snapshot;
}

template <typename T>
T await(const QFuture<T>& future)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 5000));
    return future.result();
}

class TelemetryStoreTest : public ::testing::Test {
protected:
    // Cache and passport writes still running finish before the folder goes.
    ~TelemetryStoreTest() override
    {
        m_store.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    QString serversPath() const { return m_dir.filePath(u"servers.json"_s); }
    QString cachePath() const { return m_dir.filePath(u"latest.json"_s); }

    void writeServers(const QList<ServerConfig>& servers) { ASSERT_TRUE(ConfigLoader::save(servers, serversPath())); }
    void writeServerFile(const QByteArray& bytes)
    {
        QFile file(serversPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    TelemetryStore& store()
    {
        if (!m_store) {
            TelemetryStoreParts parts;
            parts.collect = [this](const QList<ServerConfig>& servers) {
                m_collected.append(servers);
                m_pending.append(AnswerOnce<AppSnapshot>());
                return m_pending.last().future();
            };
            parts.passwords = KeychainPasswordStore(m_secrets);
            parts.serversPath = serversPath();
            parts.snapshotCachePath = cachePath();
            parts.labStoryPath = m_dir.filePath(u"lab-story.jsonl"_s);
            parts.clock = [] { return now; };
            parts.monotonic = [this] { return m_monotonic; };
            parts.localUserName = u"localme"_s;
            parts.administratorLogin = u"LabAdmin"_s;
            parts.mailer = [this](const LabDanthEvent& event, const std::optional<TrainingRun>& run,
                                  const std::optional<ServerConfig>& config) {
                m_subscribers << u"mailer %1 run:%2 server:%3"_s.arg(event.title, run ? u"yes"_s : u"no"_s,
                                                                     config ? config->name : u"none"_s);
            };
            parts.storyGenerator = [this](const LabDanthEvent& event) { m_subscribers << u"story "_s + event.title; };
            m_store = std::make_unique<TelemetryStore>(m_preferences, m_notifier, std::move(parts));
        }
        return *m_store;
    }

    // Finishes the oldest collection that has not answered yet.
    void answer(const AppSnapshot& snapshot)
    {
        for (AnswerOnce<AppSnapshot>& pending : m_pending) {
            if (!pending.isAnswered()) {
                pending.answer(snapshot);
                test::settleChains();
                return;
            }
        }
        ADD_FAILURE() << "no collection is waiting";
    }

    QTemporaryDir m_dir;
    Preferences m_preferences{m_dir.filePath(u"preferences.conf"_s)};
    InMemoryDesktopNotifier m_notifier;
    std::shared_ptr<InMemorySecretStore> m_secrets = std::make_shared<InMemorySecretStore>();
    std::chrono::milliseconds m_monotonic{100000};
    QList<QList<ServerConfig>> m_collected;
    QList<AnswerOnce<AppSnapshot>> m_pending;
    QStringList m_subscribers;
    std::unique_ptr<TelemetryStore> m_store;
};

QString noServerMessage(const QString& path)
{
    return u"No SSH servers configured at %1. Add a server entry to see live telemetry."_s.arg(path);
}

} // namespace

TEST_F(TelemetryStoreTest, StartsFromTheCacheAndTheServerListInSSHModeAsAUser)
{
    const QUuid run = QUuid::createUuid();
    ASSERT_TRUE(SnapshotDiskStore::write(withRuns({run, QUuid::createUuid()}), cachePath()));
    const ServerConfig a = server(u"a"_s);
    writeServers({a});
    m_preferences.setValue(QLatin1StringView(PreferenceKey::telemetryMode), u"demo"_s);

    EXPECT_EQ(store().snapshot().runs.size(), 2);
    EXPECT_EQ(store().snapshotHistory().size(), 1);
    EXPECT_EQ(store().selectedRunID(), run);
    EXPECT_EQ(store().configuredServers(), QList<ServerConfig>{a});
    EXPECT_EQ(store().mode(), TelemetryMode::ssh);
    EXPECT_EQ(m_preferences.value(QLatin1StringView(PreferenceKey::telemetryMode)).toString(), u"ssh"_s);
    EXPECT_EQ(store().viewerRole(), ViewerRole::user);
    EXPECT_FALSE(store().lastError());
    EXPECT_TRUE(m_collected.isEmpty()) << "construction starts no refresh";
    EXPECT_EQ(store().labStoryStore().filePath(), m_dir.filePath(u"lab-story.jsonl"_s));
}

TEST_F(TelemetryStoreTest, WithoutCacheOrListItStartsEmpty)
{
    writeServerFile("not json");
    EXPECT_EQ(store().snapshot(), AppSnapshot::empty([] { return now; }));
    EXPECT_FALSE(store().selectedRunID());
    EXPECT_TRUE(store().configuredServers().isEmpty());
    EXPECT_FALSE(store().lastError()) << "an unreadable list at start says nothing";
}

TEST_F(TelemetryStoreTest, WithoutServersEveryRefreshPublishesTheEmptySnapshotAndTheMessageOnce)
{
    ASSERT_TRUE(SnapshotDiskStore::write(withRuns({QUuid::createUuid()}), cachePath()));
    QSignalSpy changes(&store(), &TelemetryStore::changed);
    EXPECT_TRUE(await(store().refresh(false)));
    m_monotonic += 5s;
    EXPECT_TRUE(await(store().refresh(false)));

    EXPECT_TRUE(m_collected.isEmpty());
    EXPECT_TRUE(store().snapshot().runs.isEmpty());
    EXPECT_FALSE(store().selectedRunID());
    EXPECT_EQ(store().lastError(), noServerMessage(serversPath()));
    EXPECT_EQ(store().snapshotHistory().size(), 3);
    qsizetype errorWrites = 0;
    qsizetype snapshotWrites = 0;
    for (const QList<QVariant>& change : changes) {
        errorWrites += change[0].value<StoreField>() == StoreField::lastError;
        snapshotWrites += change[0].value<StoreField>() == StoreField::snapshot;
    }
    EXPECT_EQ(errorWrites, 1);
    EXPECT_EQ(snapshotWrites, 2);
}

TEST_F(TelemetryStoreTest, ACollectingRefreshClearsTheMessage)
{
    store().refresh(false);
    ASSERT_TRUE(store().lastError());
    writeServers({server(u"a"_s, u"ana"_s, false)});
    m_monotonic += 2s;
    const QFuture<bool> refreshed = store().refresh(false);
    ASSERT_EQ(m_collected.size(), 1) << "servers none of which is enabled are still collected";
    answer(withRuns({}));
    EXPECT_TRUE(await(refreshed));
    EXPECT_FALSE(store().lastError());
}

TEST_F(TelemetryStoreTest, TheServerListIsReadAtMostEveryTwoSecondsAndABrokenFileKeepsIt)
{
    const ServerConfig a = server(u"a"_s);
    const ServerConfig b = server(u"b"_s);
    writeServers({a});
    store();
    writeServers({b});
    QSignalSpy changes(&store(), &TelemetryStore::changed);

    const auto refreshWith = [&](std::chrono::milliseconds later) {
        m_monotonic += later;
        store().refresh(false);
        answer(withRuns({}));
        return m_collected.last();
    };
    EXPECT_EQ(refreshWith(0ms), QList<ServerConfig>{b}) << "the first refresh reads the file";
    writeServers({a, b});
    EXPECT_EQ(refreshWith(1999ms), QList<ServerConfig>{b});
    EXPECT_EQ(refreshWith(1ms), (QList<ServerConfig>{a, b}));
    writeServerFile("[{");
    EXPECT_EQ(refreshWith(2s), (QList<ServerConfig>{a, b}));
    const qsizetype listWrites = std::ranges::count_if(
        changes, [](const QList<QVariant>& c) { return c[0].value<StoreField>() == StoreField::configuredServers; });
    EXPECT_EQ(listWrites, 2) << "an unchanged or unreadable list is not written";

    QFile::remove(serversPath());
    m_monotonic += 2s;
    store().refresh(false);
    EXPECT_TRUE(store().configuredServers().isEmpty());
    EXPECT_EQ(store().lastError(), noServerMessage(serversPath()));
}

TEST_F(TelemetryStoreTest, SelectionFollowsTheRunsOfEachSnapshot)
{
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    writeServers({server(u"a"_s)});
    struct Step {
        std::optional<QUuid> chosen;
        QList<QUuid> runs;
        std::optional<QUuid> expected;
    };
    const QList<Step> steps{
        {std::nullopt, {first, second}, first}, // nothing chosen: the first run
        {second, {first, second}, second}, // a chosen run that is still there stays
        {second, {first}, first}, // a chosen run that vanished: the first run
        {first, {}, std::nullopt}, // no run left: none
    };
    for (const Step& step : steps) {
        store().setSelectedRunID(step.chosen);
        store().refresh(false);
        answer(withRuns(step.runs));
        EXPECT_EQ(store().selectedRunID(), step.expected);
    }
}

TEST_F(TelemetryStoreTest, RequestsDuringARefreshShareOneFollowUpAndResultsArriveInOrder)
{
    writeServers({server(u"a"_s)});
    QSignalSpy changes(&store(), &TelemetryStore::changed);
    const QFuture<bool> first = store().refresh(false);
    const QFuture<bool> second = store().refresh(true);
    const QFuture<bool> third = store().refresh(false);
    EXPECT_EQ(m_collected.size(), 1) << "refreshes never overlap";
    EXPECT_TRUE(store().isRefreshing());

    const QUuid older = QUuid::createUuid();
    answer(withRuns({older}));
    EXPECT_TRUE(await(first));
    ASSERT_EQ(m_collected.size(), 2) << "one follow-up for both waiting requests";
    EXPECT_FALSE(second.isFinished());
    EXPECT_TRUE(store().isRefreshing());

    const QUuid newer = QUuid::createUuid();
    answer(withRuns({newer}));
    EXPECT_TRUE(await(second));
    EXPECT_TRUE(await(third));
    EXPECT_EQ(m_collected.size(), 2);
    EXPECT_EQ(store().snapshot().runs.first().id, newer);
    EXPECT_EQ(store().tick(), 2);
    EXPECT_FALSE(store().isRefreshing());
}

TEST(TelemetryStoreLoop, WaitsThePeriodLessTheRefreshTime)
{
    struct Case {
        std::chrono::milliseconds elapsed;
        int viewers;
        std::chrono::milliseconds wait;
    };
    for (const Case& c :
         {Case{0ms, 0, 2000ms}, Case{300ms, 0, 1700ms}, Case{300ms, 2, 450ms}, Case{3s, 0, 0ms}, Case{750ms, 1, 0ms}}) {
        EXPECT_EQ(TelemetryStore::loopWait(c.elapsed, c.viewers), c.wait) << c.elapsed.count() << " " << c.viewers;
    }
}

TEST_F(TelemetryStoreTest, TheLoopRunsOnceAndTimesItsWaitFromTheStartOfEachRefresh)
{
    writeServers({server(u"a"_s)});
    store().start();
    store().start();
    ASSERT_EQ(m_collected.size(), 1);
    m_monotonic += 300ms;
    answer(withRuns({}));
    EXPECT_EQ(store().scheduledLoopWait(), 1700ms);

    store().hardwareViewerShown();
    store().hardwareViewerHidden();
    store().hardwareViewerHidden();
    EXPECT_EQ(store().liveHardwareViewers(), 0) << "hidden more often than shown";
    store().hardwareViewerShown();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_collected.size() == 2; }, 5000));
    m_monotonic += 3s;
    answer(withRuns({}));
    EXPECT_EQ(store().scheduledLoopWait(), 0ms) << "a long refresh is followed at once";
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_collected.size() == 3; }, 1000));
}

TEST_F(TelemetryStoreTest, DemoModeIsStoredRefreshesAndKeepsTheNotifierQuiet)
{
    writeServers({server(u"a"_s, u"ana"_s)});
    LabEvent event;
    event.id = u"e1"_s;
    event.timestamp = now;
    event.severity = AlertSeverity::critical;
    event.category = u"process"_s;
    event.serverName = u"a"_s;
    event.username = u"ana"_s;
    AppSnapshot withEvent = withRuns({});
    withEvent.labEvents = {event};

    store().setMode(TelemetryMode::demo);
    EXPECT_EQ(m_preferences.value(QLatin1StringView(PreferenceKey::telemetryMode)).toString(), u"demo"_s);
    ASSERT_EQ(m_collected.size(), 1) << "choosing a mode refreshes";
    EXPECT_TRUE(store().isRefreshing());
    answer(withEvent);
    EXPECT_FALSE(store().isRefreshing());
    EXPECT_TRUE(m_notifier.added().isEmpty());

    store().setMode(TelemetryMode::ssh);
    answer(withEvent);
    EXPECT_EQ(m_notifier.added().size(), 1);
}

TEST_F(TelemetryStoreTest, TheRoleStaysUser)
{
    writeServers({server(u"a"_s, u"root"_s)});
    QSignalSpy changes(&store(), &TelemetryStore::changed);
    store().setViewerRole(ViewerRole::admin);
    EXPECT_EQ(store().viewerRole(), ViewerRole::user);
    EXPECT_EQ(changes.size(), 2);
    EXPECT_FALSE(store().isSuperuser());
}

TEST_F(TelemetryStoreTest, AboutToChangeFiresWhileTheOldValueIsReadable)
{
    std::optional<QUuid> seenBefore = QUuid::createUuid();
    const QUuid chosen = QUuid::createUuid();
    QObject::connect(&store(), &TelemetryStore::aboutToChange, [&](StoreField field) {
        if (field == StoreField::selectedRunID)
            seenBefore = store().selectedRunID();
    });
    store().setSelectedRunID(chosen);
    EXPECT_EQ(seenBefore, std::nullopt);
    EXPECT_EQ(store().selectedRunID(), chosen);
}

TEST_F(TelemetryStoreTest, NotificationRulesAreSavedAsTheyAreWritten)
{
    UserNotificationRules rules;
    rules.collectionIssues = true;
    store().setUserNotificationRules(rules);
    EXPECT_EQ(NotificationRulesSettings::load(Preferences(m_preferences.path())), rules);
}

TEST_F(TelemetryStoreTest, LabEventsReachTheNotifierTheMailerAndTheStoryInThatOrder)
{
    const ServerConfig a = server(u"a"_s);
    writeServers({a});
    ASSERT_TRUE(SnapshotDiskStore::write(withRuns({QUuid::createUuid()}), cachePath()));
    LabDanthEvent event;
    event.id = QUuid::createUuid();
    event.serverName = u"a"_s;
    event.runID = store().snapshot().runs.first().id;
    event.timestamp = now;
    event.title = u"t"_s;
    store().eventBus().publish(event);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_notifier.added().size(), 0) << "a run the user's view does not hold notifies no student";
    EXPECT_EQ(m_subscribers, (QStringList{u"mailer t run:yes server:a"_s, u"story t"_s}));

    event.id = QUuid::createUuid();
    event.runID.reset();
    event.title = u"u"_s;
    store().eventBus().publish(event);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_notifier.added().size(), 1) << "an event about no run concerns everyone";
    EXPECT_EQ(m_subscribers,
              (QStringList{u"mailer t run:yes server:a"_s, u"story t"_s, u"mailer u run:no server:a"_s, u"story u"_s}));
}

TEST_F(TelemetryStoreTest, SavingAServerReplacesItsEntryOrAppendsAndReportsAFailure)
{
    ServerConfig a = server(u"a"_s);
    const ServerConfig b = server(u"b"_s);
    writeServers({a});
    store().refresh(false);
    store().saveServer(b);
    a.port = 2222;
    ASSERT_TRUE(store().saveServer(a));
    EXPECT_EQ(store().configuredServers(), (QList<ServerConfig>{a, b}));
    EXPECT_EQ(*ConfigLoader::load(serversPath()), (QList<ServerConfig>{a, b}));
    EXPECT_FALSE(store().lastError());

    writeServerFile("[{");
    const auto failed = store().saveServer(server(u"c"_s));
    ASSERT_FALSE(failed);
    EXPECT_EQ(store().lastError(), u"Could not save SSH server: "_s + failed.error());
    EXPECT_EQ(store().configuredServers(), (QList<ServerConfig>{a, b}));
}

TEST_F(TelemetryStoreTest, DeletingAServerTakesItsPasswordOnlyOnceNoEntryUsesIt)
{
    const ServerConfig a = server(u"a"_s);
    ServerConfig twin = server(u"twin"_s);
    twin.host = a.host; // the same account as a
    const ServerConfig b = server(u"b"_s);
    writeServers({a, twin, b});
    ASSERT_TRUE(await(store().savePassword(u"pa"_s, a)));
    ASSERT_TRUE(await(store().savePassword(u"pb"_s, b)));

    ASSERT_TRUE(store().deleteServer(a.id));
    QCoreApplication::processEvents();
    EXPECT_EQ(store().configuredServers(), (QList<ServerConfig>{twin, b}));
    EXPECT_EQ(m_secrets->size(), 2) << "twin still logs in with it";

    writeServerFile("[{");
    const auto failed = store().deleteServer(b.id);
    ASSERT_FALSE(failed);
    EXPECT_EQ(store().lastError(), u"Could not delete SSH server: "_s + failed.error());
    EXPECT_EQ(m_secrets->size(), 2) << "a failed write leaves the password";

    QFile::remove(serversPath());
    writeServers({twin, b});
    ASSERT_TRUE(store().deleteServer(b.id));
    ASSERT_TRUE(store().deleteServer(QUuid::createUuid())) << "an unknown id still rewrites the list";
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_secrets->size() == 1; }, 2000));
    EXPECT_FALSE(store().lastError());
}

TEST_F(TelemetryStoreTest, PasswordFailuresReplaceTheMessageAndSuccessLeavesIt)
{
    const ServerConfig a = server(u"a"_s);
    store().refresh(false);
    const std::optional<QString> earlier = store().lastError();
    ASSERT_TRUE(earlier);
    EXPECT_TRUE(await(store().savePassword(u"p"_s, a)));
    EXPECT_EQ(store().lastError(), earlier);

    m_secrets->setFailure(SecretStoreError::accessDenied);
    const PasswordChange saved = await(store().savePassword(u"p"_s, a));
    ASSERT_FALSE(saved);
    EXPECT_EQ(store().lastError(), u"Could not save SSH password: "_s + description(saved.error()));
    const PasswordChange deleted = await(store().deletePassword(a));
    ASSERT_FALSE(deleted);
    EXPECT_EQ(store().lastError(), u"Could not delete SSH password: "_s + description(deleted.error()));
}

TEST_F(TelemetryStoreTest, TheActiveServerAndTheMonitoredUser)
{
    const ServerConfig off = server(u"off"_s, u"offuser"_s, false);
    const ServerConfig on = server(u"on"_s, u"  bo \n"_s);
    const ServerConfig blank = server(u"blank"_s, u"  "_s);
    struct Case {
        QList<ServerConfig> servers;
        std::optional<QString> active;
        QString user;
    };
    const QList<Case> cases{
        {{off, on}, u"on"_s, u"bo"_s},
        {{off}, u"off"_s, u"offuser"_s},
        {{}, std::nullopt, u"localme"_s},
        {{blank}, u"blank"_s, u"localme"_s},
    };
    for (const Case& c : cases) {
        writeServers(c.servers);
        m_monotonic += 2s;
        store().refresh(false);
        if (!c.servers.isEmpty())
            answer(withRuns({}));
        const std::optional<ServerConfig> active = store().activeServer();
        EXPECT_EQ(active ? std::optional(active->name) : std::nullopt, c.active);
        EXPECT_EQ(store().monitorUsername(), c.user);
    }
}

TEST_F(TelemetryStoreTest, AdministratorNamesAreRootAndTheLabAdministrator)
{
    for (const auto& [name, admin] :
         {std::pair{u" ROOT \n"_s, true}, std::pair{u"rooted"_s, false}, std::pair{u"labadmin"_s, true},
          std::pair{u""_s, false}, std::pair{u"ana"_s, false}}) {
        EXPECT_EQ(store().isAdminUsername(name), admin) << name.toStdString();
    }
}

namespace {

// A snapshot of server "a" with one GPU process of "ana" and one of "bo", each with its own run.
AppSnapshot withUsers(int seconds)
{
    AppSnapshot snapshot = withRuns({});
    snapshot.timestamp = now.addSecs(seconds);
    ServerSummary a;
    a.name = u"a"_s;
    a.state = ServerConnectionState::connected;
    snapshot.servers = {a};
    for (const QString& user : {u"ana"_s, u"bo"_s}) {
        TrainingRun run;
        run.id = QUuid::createUuid();
        run.name = user + u" · train"_s;
        run.serverName = u"a"_s;
        run.status = RunStatus::running;
        run.startedAt = now;
        run.logTail = u"a long log tail"_s;
        snapshot.runs << run;
        ProcessStat process;
        process.serverName = u"a"_s;
        process.pid = user.size();
        process.owner = user;
        process.kind = ProcessKind::training;
        process.capturedAt = snapshot.timestamp;
        snapshot.processes << process;
    }
    return snapshot;
}

} // namespace

TEST_F(TelemetryStoreTest, TheHistoryKeepsLightSamplesAndTheUsersViewIsScopedOncePerChange)
{
    writeServers({server(u"a"_s, u"ana"_s)});
    for (int i = 1; i <= 3; ++i) {
        store().refresh(false);
        answer(withUsers(i));
    }
    ASSERT_EQ(store().snapshotHistory().size(), 4);
    EXPECT_TRUE(store().snapshotHistory().last().processes.isEmpty());
    EXPECT_TRUE(store().snapshotHistory().last().runs.last().logTail.isEmpty());

    EXPECT_EQ(store().visibleSnapshot().processes.size(), 1);
    EXPECT_EQ(store().visibleSnapshot().runs.size(), 1);
    ASSERT_EQ(store().visibleSnapshotHistory().size(), 4);
    EXPECT_EQ(store().visibleSnapshotHistory().last().runs.size(), 1);
    const quint64 scopings = store().userViewScopings();
    EXPECT_EQ(scopings, 7u) << "each pass's snapshot, whose run notices need the user's view, and four samples";
    for (int i = 0; i < 1000; ++i) {
        store().visibleSnapshot();
        store().visibleSnapshotHistory();
    }
    EXPECT_EQ(store().userViewScopings(), scopings) << "reading again costs no scoping";

    store().refresh(false);
    answer(withUsers(4));
    EXPECT_EQ(store().visibleSnapshotHistory().last().timestamp, now.addSecs(4));
    EXPECT_EQ(store().visibleSnapshot().timestamp, now.addSecs(4));
    EXPECT_EQ(store().userViewScopings(), scopings + 2) << "only the new sample and the new snapshot";

    writeServers({server(u"a"_s, u"bo"_s)});
    m_monotonic += 2s;
    store().refresh(false);
    answer(withUsers(5));
    EXPECT_EQ(store().visibleSnapshotHistory().last().runs.first().name, u"bo · train"_s)
        << "another user: the history is scoped again for them";
}

TEST_F(TelemetryStoreTest, TheUsersHistoryHoldsTheirAlertsSoTheAlertTrendsMatchTheSnapshot)
{
    writeServers({server(u"a"_s, u"ana"_s)});
    AppSnapshot snapshot = withUsers(1);
    for (const QString& user : {u"ana"_s, u"bo"_s}) {
        KestrovAlert alert;
        alert.id = QUuid::createUuid();
        alert.severity = AlertSeverity::critical;
        alert.title = u"GPU memory held"_s;
        alert.message = u"used by "_s + user;
        alert.timestamp = snapshot.timestamp;
        alert.gpuIndex = 0;
        alert.processes = {AlertProcessEntry{user, 100, {}}};
        snapshot.alerts << alert;
    }
    store().refresh(false);
    answer(snapshot);

    EXPECT_EQ(store().snapshotHistory().last().alerts, snapshot.alerts);
    ASSERT_EQ(store().visibleSnapshot().alerts.size(), 1);
    EXPECT_EQ(store().visibleSnapshotHistory().last().alerts, store().visibleSnapshot().alerts)
        << "the user's sample keeps only their own alert, as their snapshot does";
}

// A pass makes its alerts anew; one whose condition lasts is dated from the pass that first saw it, in the user's
// view too, and one that went away and came back starts again.
TEST_F(TelemetryStoreTest, AnAlertIsDatedFromThePassThatFirstSawIt)
{
    writeServers({server(u"a"_s, u"ana"_s)});
    const auto pass = [](qint64 seconds, const QStringList& titles) {
        AppSnapshot snapshot = AppSnapshot::empty([] { return now; });
        snapshot.timestamp = now.addSecs(seconds);
        for (const QString& title : titles) {
            KestrovAlert alert;
            alert.id = StableID::uuid(title);
            alert.title = title;
            alert.serverName = u"a"_s;
            alert.timestamp = snapshot.timestamp;
            snapshot.alerts << alert;
        }
        return snapshot;
    };
    const auto ages = [this] {
        QStringList found;
        for (const KestrovAlert& alert : store().visibleSnapshot().alerts)
            found << u"%1 %2"_s.arg(alert.title).arg(now.secsTo(alert.timestamp));
        return found;
    };
    const QList<std::pair<AppSnapshot, QStringList>> passes{
        {pass(0, {u"Disk"_s}), {u"Disk 0"_s}},
        {pass(9, {u"Disk"_s, u"Offline"_s}), {u"Offline 9"_s, u"Disk 0"_s}},
        {pass(18, {u"Offline"_s}), {u"Offline 9"_s}},
        {pass(27, {u"Disk"_s, u"Offline"_s}), {u"Disk 27"_s, u"Offline 9"_s}},
    };
    for (const auto& [snapshot, expected] : passes) {
        store().refresh(false);
        answer(snapshot);
        EXPECT_EQ(ages(), expected);
    }
}

// The origin sheet's threat trend and the student sheet's GPU-memory trend read the user's history: after two
// passes each holds a point per pass, the user's own and nobody else's.
TEST_F(TelemetryStoreTest, TheUsersPerPersonTrendsDrawAfterTwoPasses)
{
    writeServers({server(u"a"_s, u"ana"_s)});
    const QString origin = u"198.51.100.7"_s;
    for (int pass = 1; pass <= 2; ++pass) {
        AppSnapshot snapshot = withUsers(pass);
        NetworkSummary network;
        network.serverName = u"a"_s;
        network.generatedAt = snapshot.timestamp;
        for (const QString& user : {u"bo"_s, u"ana"_s, u"ana"_s}) {
            SSHAuthEvent signIn;
            signIn.id = user + QString::number(pass);
            signIn.type = u"success"_s;
            signIn.remoteIP = origin;
            signIn.user = user;
            signIn.threatScore = user == u"ana"_s ? 0.1 * pass : 0.9;
            signIn.rawLine = u"Accepted publickey for "_s + user;
            network.sshEvents << signIn;
        }
        snapshot.networkSummaries = {network};
        UsageSummary usage;
        usage.serverName = u"a"_s;
        for (const QString& user : {u"ana"_s, u"bo"_s}) {
            StudentUsage student;
            student.username = user;
            student.gpuMemoryGB = user == u"ana"_s ? 10.0 + pass : 70;
            student.recentCommands = {u"python3 train.py"_s};
            usage.students << student;
        }
        snapshot.usageSummaries = {usage};
        store().refresh(false);
        answer(snapshot);
    }

    const QList<AppSnapshot> history = store().visibleSnapshotHistory();
    ConnectionSource source;
    source.source = origin;
    const QList<double> threat = SessionsFigures::threatTrend(history, source);
    ASSERT_EQ(threat.size(), 2);
    EXPECT_DOUBLE_EQ(threat[0], 0.1);
    EXPECT_DOUBLE_EQ(threat[1], 0.2);
    EXPECT_EQ(ODUsageFigures::gpuMemHistoryByUsername(history).value(u"ana"_s), (QList<double>{11, 12}));
    EXPECT_FALSE(ODUsageFigures::gpuMemHistoryByUsername(history).contains(u"bo"_s));

    // The samples hold the monitored user's figures alone, once per origin: no log line, no command.
    const AppSnapshot& sample = store().snapshotHistory().last();
    ASSERT_EQ(sample.networkSummaries.size(), 1);
    EXPECT_EQ(sample.networkSummaries.first().sshEvents.size(), 1);
    EXPECT_EQ(sample.usageSummaries.first().students.size(), 1);
    EXPECT_TRUE(sample.networkSummaries.first().sshEvents.first().rawLine.isEmpty());
    ASSERT_EQ(sample.usageSummaries.size(), 1);
    EXPECT_TRUE(sample.usageSummaries.first().students.first().recentCommands.isEmpty());
}

TEST_F(TelemetryStoreTest, RefreshesWriteTheCacheAtMostEveryTwoSeconds)
{
    writeServers({server(u"a"_s)});
    const auto refreshAt = [&](std::chrono::milliseconds later, int seconds) {
        m_monotonic += later;
        store().refresh(false);
        answer(withUsers(seconds));
        QThreadPool::globalInstance()->waitForDone();
        return SnapshotDiskStore::read(cachePath()).value_or(AppSnapshot{}).timestamp;
    };
    EXPECT_EQ(refreshAt(0ms, 1), now.addSecs(1));
    EXPECT_EQ(refreshAt(1s, 2), now.addSecs(1)) << "a second later: not written";
    EXPECT_EQ(refreshAt(1s, 3), now.addSecs(3));
    const AppSnapshot cached = *SnapshotDiskStore::read(cachePath());
    EXPECT_TRUE(cached.processes.isEmpty());
    EXPECT_TRUE(cached.runs.first().logTail.isEmpty());
}

TEST_F(TelemetryStoreTest, RunPassportsFollowTheMonitoredUserAndOutliveTheStore)
{
    writeServers({server(u"a"_s, u"ana"_s)});
    QSignalSpy changes(&store(), &TelemetryStore::changed);
    store().refresh(false);
    answer(withUsers(1));
    ASSERT_EQ(store().runPassportRecords().size(), 2) << "ana's process and her run";
    EXPECT_EQ(store().runPassportRecords().first().username, u"ana"_s);
    EXPECT_TRUE(std::ranges::any_of(changes, [](const QList<QVariant>& change) {
        return change[0].value<StoreField>() == StoreField::runPassportRecords;
    }));
    const QList<UserRunPassportRecord> passports = store().runPassportRecords();
    ASSERT_TRUE(QTest::qWaitFor([&] { return RunPassportSettings::load(m_preferences) == passports; }, 5000));

    m_store.reset();
    EXPECT_EQ(store().runPassportRecords(), passports) << "read back when the store is made";
}
