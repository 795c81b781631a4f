// The detectors together, as the store runs them: a server that is offline, or configured but missing,
// in a snapshot was not read, so its runs neither end nor start again and keep their anomaly memory.
#include "QtPrinting.h"

#include "DetectorTestSupport.h"

#include "design/settings/Preferences.h"
#include "detectors/LabEventDetectors.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

ServerConfig configured(const QString& name)
{
    ServerConfig server;
    server.id = QUuid::createUuid();
    server.name = name;
    server.host = name + u".lab"_s;
    return server;
}

class LabEventDetectorsTest : public ::testing::Test {
protected:
    LabEventDetectorsTest()
    {
        m_run.logTail = u"CUDA out of memory"_s;
        m_other.serverName = u"gpu-b"_s;
    }

    // A snapshot at `seconds` with gpu-a in `state` and gpu-b connected, holding `runs`.
    static AppSnapshot withServers(double seconds, const QList<TrainingRun>& runs, ServerConnectionState state)
    {
        AppSnapshot snapshot = snapshotAt(seconds, runs);
        snapshot.servers.first().state = state;
        ServerSummary b;
        b.name = u"gpu-b"_s;
        b.state = ServerConnectionState::connected;
        snapshot.servers << b;
        return snapshot;
    }

    void observe(const AppSnapshot& snapshot) { m_detectors.observe(snapshot, m_configured); }

    QTemporaryDir m_dir;
    Preferences m_preferences{m_dir.filePath(u"preferences.conf"_s)};
    PublishedEvents m_published;
    LabEventDetectors m_detectors{m_published.sink(), m_preferences};
    QList<ServerConfig> m_configured{configured(u"gpu-a"_s), configured(u"gpu-b"_s)};
    TrainingRun m_run = quietRun();
    TrainingRun m_other = quietRun(u"u09 \u00B7 other"_s);
};

TEST_F(LabEventDetectorsTest, StartsEndsAndAnomaliesInThatOrder)
{
    observe(withServers(0, {m_other}, ServerConnectionState::connected));
    observe(withServers(2, {m_run}, ServerConnectionState::connected));
    EXPECT_EQ(m_published.take(),
              (QStringList{u"Training started \u00B7 u01 \u00B7 resnet-50"_s, u"Ended \u00B7 u09 \u00B7 other"_s,
                           u"OOM detected on gpu-a"_s}));
}

TEST_F(LabEventDetectorsTest, AnOfflineBlipPublishesNothing)
{
    observe(withServers(0, {m_run, m_other}, ServerConnectionState::connected));
    EXPECT_EQ(m_published.take(), QStringList{u"OOM detected on gpu-a"_s});
    AppSnapshot missing = snapshotAt(6, {m_other});
    missing.servers.first().name = u"gpu-b"_s;
    for (const AppSnapshot& blip : {withServers(2, {m_other}, ServerConnectionState::offline),
                                    withServers(4, {m_other}, ServerConnectionState::offline), missing}) {
        observe(blip);
    }
    EXPECT_EQ(m_published.take(), QStringList()) << "no end, no start, no second OOM";
    observe(withServers(8, {m_run, m_other}, ServerConnectionState::connected));
    EXPECT_EQ(m_published.take(), QStringList());

    observe(withServers(10, {m_other}, ServerConnectionState::offline));
    observe(withServers(12, {m_other}, ServerConnectionState::degraded));
    EXPECT_EQ(m_published.take(), QStringList{u"FAILED \u00B7 u01 \u00B7 resnet-50"_s})
        << "once its server answers again without the run, the run ended, judged by its last log";
}

TEST_F(LabEventDetectorsTest, RunsOfAServerNoLongerConfiguredEnd)
{
    observe(withServers(0, {m_run, m_other}, ServerConnectionState::connected));
    m_published.take();
    m_configured.removeFirst();
    AppSnapshot withoutA = snapshotAt(2, {m_other});
    withoutA.servers.first().name = u"gpu-b"_s;
    observe(withoutA);
    EXPECT_EQ(m_published.take(), QStringList{u"FAILED \u00B7 u01 \u00B7 resnet-50"_s});
}

TEST_F(LabEventDetectorsTest, ARunFirstSeenAfterAnOutageStartsThen)
{
    observe(withServers(0, {}, ServerConnectionState::offline));
    observe(withServers(2, {m_other}, ServerConnectionState::offline));
    EXPECT_EQ(m_published.take(), QStringList{u"Training started \u00B7 u09 \u00B7 other"_s});
    observe(withServers(4, {m_run, m_other}, ServerConnectionState::connected));
    EXPECT_EQ(m_published.take(),
              (QStringList{u"Training started \u00B7 u01 \u00B7 resnet-50"_s, u"OOM detected on gpu-a"_s}));
}

TEST_F(LabEventDetectorsTest, IngestionReachesTheTracker)
{
    m_preferences.setValue(QLatin1StringView(PreferenceKey::labStoryThresholdBytes), 10);
    m_detectors.recordIngestion(u"gpu-a"_s, 10);
    EXPECT_EQ(m_published.take(), QStringList{u"Lab snapshot \u00B7 gpu-a"_s});
}

} // namespace
