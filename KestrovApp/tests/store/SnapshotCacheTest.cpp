// The snapshot cache: at most one write per interval on a worker, the newest snapshot winning, a
// private file, and a damaged file kept rather than replaced.
#include "QtPrinting.h"
#include "StoreRecords.h"
#include "TestFiles.h"

#include "snapshot/SnapshotDiskStore.h"
#include "store/SnapshotCache.h"
#include "store/SnapshotTrimming.h"

#include <QDir>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Outcome = SnapshotCache::WriteOutcome;

namespace {

Outcome await(const QFuture<Outcome>& future)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 5000));
    return future.result();
}

AppSnapshot snapshotWithAlerts(int seconds, int alerts)
{
    AppSnapshot snapshot = snapshotAt(storeNow.addSecs(seconds));
    for (int i = 0; i < alerts; ++i)
        snapshot.alerts.append(alert(u"alert %1"_s.arg(i)));
    snapshot.processes = {process(u"ana"_s, 1)};
    return snapshot;
}

class SnapshotCacheTest : public ::testing::Test {
protected:
    ~SnapshotCacheTest() override { m_pool.waitForDone(); }

    QString path() const { return m_dir.filePath(u"kestrov/latest.json"_s); }
    SnapshotCache cache()
    {
        return SnapshotCache(
            path(), [this] { return m_monotonic; }, [] { return storeNow; }, &m_pool);
    }
    QString asidePath() const { return path() + u".damaged-20260301T120000Z"_s; }

    QTemporaryDir m_dir;
    QThreadPool m_pool;
    std::chrono::milliseconds m_monotonic{50000};
};

} // namespace

TEST_F(SnapshotCacheTest, WritesTheTrimmedCopyPrivatelyAtMostOncePerInterval)
{
    SnapshotCache cache = this->cache();
    const AppSnapshot first = snapshotWithAlerts(0, 13);
    const auto written = cache.writeIfDue(first);
    ASSERT_TRUE(written);
    EXPECT_EQ(await(*written), Outcome::written);
    EXPECT_EQ(SnapshotDiskStore::read(path()), SnapshotTrimming::diskSnapshot(first));
    EXPECT_EQ(QFile::permissions(path()) & groupOrOthers, QFile::Permissions());
    EXPECT_EQ(QFile::permissions(QFileInfo(path()).path()) & groupOrOthers, QFile::Permissions());

    m_monotonic += 1999ms;
    EXPECT_FALSE(cache.writeIfDue(snapshotWithAlerts(1, 0))) << "too early";
    m_monotonic += 1ms;
    const auto second = cache.writeIfDue(snapshotWithAlerts(2, 0));
    ASSERT_TRUE(second);
    EXPECT_EQ(await(*second), Outcome::written);
    EXPECT_EQ(SnapshotDiskStore::read(path())->timestamp, storeNow.addSecs(2));
}

TEST_F(SnapshotCacheTest, AWriteOvertakenBeforeItBeganIsDroppedAndTheNewestLands)
{
    SnapshotCache cache = this->cache();
    m_pool.setMaxThreadCount(1);
    QSemaphore release;
    m_pool.start([&release] { release.acquire(); }); // holds the worker until both writes wait

    const auto older = cache.writeIfDue(snapshotWithAlerts(0, 1));
    m_monotonic += 2s;
    const auto newer = cache.writeIfDue(snapshotWithAlerts(2, 1));
    ASSERT_TRUE(older && newer);
    release.release();
    EXPECT_EQ(await(*older), Outcome::superseded);
    EXPECT_EQ(await(*newer), Outcome::written);
    EXPECT_EQ(SnapshotDiskStore::read(path())->timestamp, storeNow.addSecs(2));
}

TEST_F(SnapshotCacheTest, AWriteNotBegunWhenTheCacheGoesIsDropped)
{
    m_pool.setMaxThreadCount(1);
    QSemaphore release;
    m_pool.start([&release] { release.acquire(); });
    std::optional<QFuture<Outcome>> pending;
    {
        SnapshotCache cache = this->cache();
        pending = cache.writeIfDue(snapshotWithAlerts(0, 1));
    }
    release.release();
    ASSERT_TRUE(pending);
    EXPECT_EQ(await(*pending), Outcome::superseded);
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(SnapshotCacheTest, AFailedWriteSaysSoAndKeepsTheFile)
{
    SnapshotCache cache = this->cache();
    ASSERT_TRUE(await(*cache.writeIfDue(snapshotWithAlerts(0, 0))) == Outcome::written);
    const QByteArray before = readAll(path());
    AppSnapshot broken = snapshotWithAlerts(2, 0);
    broken.servers = {serverSummary(u"node-a"_s)};
    broken.servers.first().diskFreeGB = std::numeric_limits<double>::quiet_NaN();
    m_monotonic += 2s;
    EXPECT_EQ(await(*cache.writeIfDue(broken)), Outcome::failed);
    EXPECT_EQ(readAll(path()), before);
}

TEST_F(SnapshotCacheTest, ReadsBackWhatItWroteAndNothingWithoutAFile)
{
    EXPECT_FALSE(cache().load());
    SnapshotCache writer = cache();
    ASSERT_EQ(await(*writer.writeIfDue(snapshotWithAlerts(0, 2))), Outcome::written);
    EXPECT_EQ(cache().load(), SnapshotTrimming::diskSnapshot(snapshotWithAlerts(0, 2)));
    EXPECT_EQ(QDir(QFileInfo(path()).path()).entryList(QDir::Files), QStringList{u"latest.json"_s});
}

TEST_F(SnapshotCacheTest, ADamagedFileIsMovedAsideBeforeAnyWrite)
{
    ASSERT_TRUE(writeFile(path(), "{\"timestamp\": "));
    SnapshotCache cache = this->cache();
    EXPECT_FALSE(cache.load());
    EXPECT_EQ(readAll(asidePath()), "{\"timestamp\": ");
    EXPECT_FALSE(QFile::exists(path()));
    const auto written = cache.writeIfDue(snapshotWithAlerts(0, 0));
    ASSERT_TRUE(written);
    EXPECT_EQ(await(*written), Outcome::written);
}

TEST_F(SnapshotCacheTest, ADamagedFileThatCannotBeMovedIsNeverOverwritten)
{
    ASSERT_TRUE(writeFile(path(), "not json"));
    ASSERT_TRUE(writeFile(asidePath(), "an earlier damaged copy"));
    SnapshotCache cache = this->cache();
    EXPECT_FALSE(cache.load());
    EXPECT_FALSE(cache.writeIfDue(snapshotWithAlerts(0, 0))) << "no write this session";
    EXPECT_EQ(readAll(path()), "not json");
    EXPECT_EQ(readAll(asidePath()), "an earlier damaged copy");
}
