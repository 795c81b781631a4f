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
    TelemetryStoreDetectorsTest()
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
        parts.storyGenerator = [this](const LabDanthEvent& event) { m_stories << event.title; };
        m_store = std::make_unique<TelemetryStore>(m_preferences, m_notifier, std::move(parts));
    }

    // One refresh that the collector answers with `runs`, gpu-a in `state`; then the bus delivers.
    void refreshWith(const QList<TrainingRun>& runs, ServerConnectionState state = ServerConnectionState::connected)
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

} // namespace
