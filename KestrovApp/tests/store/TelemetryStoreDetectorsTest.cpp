// The store's lab-event detectors: fed after each refresh in SSH mode and by the collector's ingestion
// hook from any thread, publishing on the store's event bus to the notifier, the mailer and the story.
#include "QtPrinting.h"

#include "design/settings/Preferences.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "secrets/InMemorySecretStore.h"
#include "servers/ConfigLoader.h"
#include "store/TelemetryStore.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

class TelemetryStoreDetectorsTest : public ::testing::Test {
protected:
    explicit TelemetryStoreDetectorsTest(bool adminRoleHolds = false)
    {
        ServerConfig server;
        server.id = QUuid::createUuid();
        server.name = u"gpu-a"_s;
        server.host = u"gpu-a.lab"_s;
        server.user = u"u01"_s;
        EXPECT_TRUE(ConfigLoader::save({server}, m_dir.filePath(u"servers.json"_s)));
        m_run.id = QUuid::createUuid();
        m_run.name = u"u01 \u00B7 resnet-50"_s;
        m_run.serverName = u"gpu-a"_s;
        m_run.status = RunStatus::running;
        m_run.vramTotalGB = 80;

        TelemetryStoreParts parts;
        parts.collect = [this](const QList<ServerConfig>&) {
            m_pending.append(AnswerOnce<AppSnapshot>());
            return m_pending.last().future();
        };
        parts.passwords = KeychainPasswordStore(std::make_shared<InMemorySecretStore>());
        parts.serversPath = m_dir.filePath(u"servers.json"_s);
        parts.snapshotCachePath = m_dir.filePath(u"latest.json"_s);
        parts.labStoryPath = m_dir.filePath(u"lab-story.jsonl"_s);
        parts.clock = [] { return now; };
        parts.mailer
            = [this](const LabDanthEvent& event, const std::optional<TrainingRun>& run,
                     const std::optional<ServerConfig>&) { m_mailed << event.title + (run ? u" (run)"_s : u""_s); };
        parts.storyGenerator = [this](const LabDanthEvent& event) {
            m_stories << event.title;
            m_runsWhenTold << (m_store ? m_store->snapshot().runs.size() : -1);
        };
        parts.adminRoleHoldsForTests = adminRoleHolds;
        m_store = std::make_unique<TelemetryStore>(m_preferences, m_notifier, std::move(parts));
    }

    // One refresh that the collector answers with `runs`, gpu-a in `state`; then the bus delivers.
    void refreshWith(const QList<TrainingRun>& runs,
                     ServerConnectionState state = ServerConnectionState::connected,
                     const QList<ProcessStat>& processes = {})
    {
        const QFuture<bool> refreshed = m_store->refresh(false);
        ASSERT_FALSE(m_pending.isEmpty());
        AppSnapshot snapshot;
        snapshot.timestamp = now;
        ServerSummary server;
        server.name = u"gpu-a"_s;
        server.state = state;
        snapshot.servers = {server};
        snapshot.runs = runs;
        snapshot.processes = processes;
        m_pending.takeLast().answer(snapshot);
        EXPECT_TRUE(QTest::qWaitFor([&] { return refreshed.isFinished(); }, 5000));
        QCoreApplication::processEvents();
    }

    QStringList takeStories() { return std::exchange(m_stories, {}); }

    QTemporaryDir m_dir;
    Preferences m_preferences{m_dir.filePath(u"preferences.conf"_s)};
    InMemoryDesktopNotifier m_notifier;
    QList<AnswerOnce<AppSnapshot>> m_pending;
    QStringList m_mailed;
    QStringList m_stories;
    QList<qsizetype> m_runsWhenTold; // the runs of the store's snapshot when each story event came
    TrainingRun m_run;
    std::unique_ptr<TelemetryStore> m_store;
};

TEST_F(TelemetryStoreDetectorsTest, RunEventsReachEverySubscriberOfTheBus)
{
    refreshWith({});
    refreshWith({m_run});
    EXPECT_EQ(takeStories(), QStringList{u"Training started \u00B7 u01 \u00B7 resnet-50"_s});
    EXPECT_EQ(m_mailed, QStringList{u"Training started \u00B7 u01 \u00B7 resnet-50 (run)"_s});
    EXPECT_EQ(m_notifier.added().size(), 1) << "the event notifier is the bus's first subscriber";
    refreshWith({});
    EXPECT_EQ(takeStories(), QStringList{u"Ended \u00B7 u01 \u00B7 resnet-50"_s});
}

TEST_F(TelemetryStoreDetectorsTest, AnOfflineServerEndsNoneOfItsRuns)
{
    refreshWith({m_run});
    refreshWith({}, ServerConnectionState::offline);
    refreshWith({m_run});
    EXPECT_EQ(takeStories(), QStringList());
}

TEST_F(TelemetryStoreDetectorsTest, AnOwnRunThatEndsOnceItsServerAnswersAgainStillNotifies)
{
    refreshWith({});
    refreshWith({m_run});
    refreshWith({}, ServerConnectionState::offline);
    refreshWith({}, ServerConnectionState::offline);
    refreshWith({});
    EXPECT_EQ(takeStories(),
              (QStringList{u"Training started \u00B7 u01 \u00B7 resnet-50"_s, u"Ended \u00B7 u01 \u00B7 resnet-50"_s}));
    EXPECT_EQ(m_notifier.added().size(), 2);
}

// In the user's role a run's start and end are notified only when the user's own view of the snapshot keeps the
// run; the mailer and the story hear of every run, and so does an administrator.
struct RunNoticeCase {
    const char* name;
    QString runName;
    QString logTail;
    QList<std::pair<QString, QString>> processes; // owner, command
    bool admin;
    qsizetype notifications;
};

class RunNotices : public TelemetryStoreDetectorsTest, public ::testing::WithParamInterface<RunNoticeCase> {
protected:
    RunNotices()
        : TelemetryStoreDetectorsTest(GetParam().admin)
    {
    }
};

TEST_P(RunNotices, StartAndEndAreNotifiedOnlyForRunsTheUsersViewKeeps)
{
    const RunNoticeCase& c = GetParam();
    if (c.admin)
        m_store->setViewerRole(ViewerRole::admin);
    m_run.name = c.runName;
    m_run.logTail = c.logTail;
    QList<ProcessStat> processes;
    for (const auto& [owner, command] : c.processes) {
        ProcessStat process;
        process.serverName = u"gpu-a"_s;
        process.pid = 4000 + processes.size();
        process.owner = owner;
        process.command = command;
        processes.append(process);
    }
    refreshWith({});
    refreshWith({m_run}, ServerConnectionState::connected, processes);
    refreshWith({});
    EXPECT_EQ(takeStories().size(), 2) << "the story hears of every run";
    EXPECT_EQ(m_mailed.size(), 2);
    EXPECT_EQ(m_notifier.added().size(), c.notifications);
}

INSTANTIATE_TEST_SUITE_P(
    Runs,
    RunNotices,
    ::testing::Values(
        RunNoticeCase{"NamedAfterTheUser", u"U01 \u00B7 resnet-50"_s, {}, {}, false, 2},
        RunNoticeCase{"LogTailNamesTheUser", u"resnet-50"_s, u"saving to /home/u01/ckpt"_s, {}, false, 2},
        RunNoticeCase{"NamedInTheUsersOwnCommand",
                      u"resnet-50"_s,
                      {},
                      {{u"u01"_s, u"python train.py --run resnet-50"_s}},
                      false,
                      2},
        RunNoticeCase{"AnotherStudentsRun", u"u02 \u00B7 bert"_s, u"saving to /home/u02/ckpt"_s, {}, false, 0},
        RunNoticeCase{"AnotherStudentsProcess", u"bert"_s, {}, {{u"u02"_s, u"python train.py --run bert"_s}}, false, 0},
        RunNoticeCase{"AnotherStudentsRunToAnAdministrator", u"u02 \u00B7 bert"_s, {}, {}, true, 2}),
    [](const ::testing::TestParamInfo<RunNoticeCase>& info) { return info.param.name; });

TEST_F(TelemetryStoreDetectorsTest, DemoModeRunsNoDetector)
{
    refreshWith({});
    m_store->setMode(TelemetryMode::demo);
    m_pending.takeLast().answer(AppSnapshot{now});
    QCoreApplication::processEvents();
    refreshWith({m_run});
    QCoreApplication::processEvents();
    EXPECT_EQ(takeStories(), QStringList());
}

TEST_F(TelemetryStoreDetectorsTest, IngestionHookFromAnotherThreadReachesTheTrackerOnTheMainThread)
{
    m_preferences.setValue(QLatin1StringView(PreferenceKey::labStoryThresholdBytes), 1000);
    std::thread collector([hook = m_store->ingestionHook()] {
        hook(u"gpu-a"_s, 600);
        hook(u"gpu-a"_s, 400);
    });
    collector.join();
    EXPECT_TRUE(m_stories.isEmpty()) << "nothing runs on the collector's thread";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_stories.isEmpty(); }, 5000));
    EXPECT_EQ(takeStories(), QStringList{u"Lab snapshot \u00B7 gpu-a"_s});

    const IngestionHook hook = m_store->ingestionHook();
    m_store.reset();
    hook(u"gpu-a"_s, 5000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_stories.isEmpty()) << "a hook that outlives the store does nothing";
}

// The collector reports the pass's export bodies while the pass runs; the milestone they reach is told once the
// pass's snapshot is the store's, so that the chapter describes that pass.
TEST_F(TelemetryStoreDetectorsTest, APassesMilestoneReachesTheStoryAfterThePassesSnapshot)
{
    m_preferences.setValue(QLatin1StringView(PreferenceKey::labStoryThresholdBytes), 1000);
    const QFuture<bool> refreshed = m_store->refresh(false);
    ASSERT_FALSE(m_pending.isEmpty());
    std::thread collector([hook = m_store->ingestionHook()] { hook(u"gpu-a"_s, 1500); });
    collector.join();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_stories.isEmpty()) << "told before its pass ended";

    AppSnapshot snapshot;
    snapshot.timestamp = now;
    snapshot.servers = {ServerSummary{.name = u"gpu-a"_s, .state = ServerConnectionState::connected}};
    snapshot.runs = {m_run};
    m_pending.takeLast().answer(snapshot);
    EXPECT_TRUE(QTest::qWaitFor([&] { return refreshed.isFinished(); }, 5000));
    QCoreApplication::processEvents();
    const qsizetype milestone = m_stories.indexOf(u"Lab snapshot \u00B7 gpu-a"_s);
    ASSERT_GE(milestone, 0) << m_stories.join(u", "_s).toStdString();
    EXPECT_EQ(m_runsWhenTold.value(milestone), 1) << "the story saw the store before the pass";
}

} // namespace
