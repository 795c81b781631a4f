#include "collection/PublicIPCache.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace kestrov;

namespace {

class PublicIPCacheTest : public ::testing::Test {
protected:
    const QDateTime start = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    QDateTime now = start;
    PublicIPCache cache{[this] { return now; }};
    const QUuid server = QUuid::fromString(u"8D3C2A1B-0000-4000-8000-000000000001");
    const QUuid other = QUuid::fromString(u"8D3C2A1B-0000-4000-8000-000000000002");
};

TEST_F(PublicIPCacheTest, AnUnknownServerIsNotFresh)
{
    EXPECT_EQ(cache.fresh(server), std::nullopt);
}

TEST_F(PublicIPCacheTest, KeepsAnAddressForLessThan900Seconds)
{
    cache.store(server, QStringLiteral("198.51.100.7"));
    now = start.addSecs(899);
    EXPECT_EQ(cache.fresh(server), u"198.51.100.7");
    now = start.addMSecs(899'999);
    EXPECT_EQ(cache.fresh(server), u"198.51.100.7");
    now = start.addSecs(900);
    EXPECT_EQ(cache.fresh(server), std::nullopt);
    EXPECT_EQ(cache.fresh(other), std::nullopt);
}

TEST_F(PublicIPCacheTest, AnEntryDatedAheadOfTheClockIsFresh)
{
    cache.store(server, QStringLiteral("198.51.100.7"));
    now = start.addSecs(-3600);
    EXPECT_EQ(cache.fresh(server), u"198.51.100.7");
}

TEST_F(PublicIPCacheTest, ANewLookupReplacesAStaleOne)
{
    cache.store(server, QStringLiteral("198.51.100.7"));
    cache.store(other, QStringLiteral("203.0.113.9"));
    now = start.addSecs(1000);
    EXPECT_EQ(cache.fresh(server), std::nullopt);
    cache.store(server, QStringLiteral("198.51.100.8"));
    now = start.addSecs(1899);
    EXPECT_EQ(cache.fresh(server), u"198.51.100.8");
    EXPECT_EQ(cache.fresh(other), std::nullopt);
}

// An ask counts whether or not it was answered: the next may begin 900 s later, per server.
TEST_F(PublicIPCacheTest, AServersAddressIsAskedForAtMostEvery900Seconds)
{
    EXPECT_TRUE(cache.beginLookup(server));
    EXPECT_FALSE(cache.beginLookup(server));
    EXPECT_TRUE(cache.beginLookup(other));
    now = start.addMSecs(899'999);
    EXPECT_FALSE(cache.beginLookup(server));
    // The clock set back: the ask is dated ahead of it and counts as recent.
    now = start.addSecs(-3600);
    EXPECT_FALSE(cache.beginLookup(server));
    now = start.addSecs(900);
    EXPECT_TRUE(cache.beginLookup(server));
    EXPECT_FALSE(cache.beginLookup(server));
    // An answer kept does not date the ask.
    cache.store(server, QStringLiteral("198.51.100.7"));
    now = start.addSecs(1800);
    EXPECT_TRUE(cache.beginLookup(server));
}

// The servers of one pass read and write the cache from their own threads at once.
TEST(PublicIPCacheThreads, ServersOfOnePassShareTheCache)
{
    const QDateTime fixed = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    PublicIPCache cache{[fixed] { return fixed; }};
    std::vector<QUuid> ids;
    for (int i = 0; i < 8; ++i)
        ids.push_back(QUuid::createUuid());

    std::vector<std::thread> threads;
    for (const QUuid& id : ids) {
        threads.emplace_back([&cache, id] {
            for (int round = 0; round < 500; ++round) {
                cache.store(id, QString::number(round));
                const auto seen = cache.fresh(id);
                EXPECT_EQ(seen, QString::number(round));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const QUuid& id : ids)
        EXPECT_EQ(cache.fresh(id), u"499");
}

} // namespace
