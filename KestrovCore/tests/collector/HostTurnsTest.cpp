// The turns records of one machine take within a pass: how many run at once, in which order the
// others follow, and that a cancelled or failed collection still hands on its turn.
#include "collector/HostTurns.h"

#include "Eventually.h"

#include <QMutex>
#include <QPromise>

#include <gtest/gtest.h>

#include <memory>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

ServerConfig record(const QString& name, const QString& host, qint64 port = 22)
{
    ServerConfig server;
    server.name = name;
    server.host = host;
    server.port = port;
    return server;
}

using test::eventually;
constexpr std::chrono::seconds patience{5};

// Collections that stay under way until the test ends them. A turn handed on starts its collection
// on the thread that delivered the end, so the record is read under a lock.
struct Started {
    mutable QMutex mutex;
    QStringList started;
    QList<std::shared_ptr<QPromise<void>>> promises;

    HostTurns::Start start()
    {
        return [this](const ServerConfig& server) {
            auto promise = std::make_shared<QPromise<void>>();
            promise->start();
            const QMutexLocker lock(&mutex);
            started << server.name;
            promises << promise;
            return promise->future();
        };
    }

    QStringList names() const
    {
        const QMutexLocker lock(&mutex);
        return started;
    }

    // Whether `count` collections have started by now, or do within a few seconds.
    bool reach(qsizetype count) const
    {
        return eventually([this, count] { return names().size() >= count; }, patience, std::chrono::milliseconds(1));
    }

    void end(qsizetype index, bool cancelled = false)
    {
        std::shared_ptr<QPromise<void>> promise;
        {
            const QMutexLocker lock(&mutex);
            promise = promises[index];
        }
        if (cancelled)
            promise->future().cancel();
        promise->finish();
    }
};

bool finishes(const QFuture<void>& future)
{
    return eventually([future] { return future.isFinished(); }, patience, std::chrono::milliseconds(1));
}

TEST(HostTurns, AFewRecordsOfAMachineRunAtOnceAndTheRestFollowInOrder)
{
    Started started;
    const QList<ServerConfig> servers{record(u"a1"_s, u"a"_s), record(u"b1"_s, u"b"_s),
                                      record(u"a2"_s, u"A"_s), record(u"a3"_s, u"a"_s),
                                      record(u"a4"_s, u"a"_s), record(u"a-other"_s, u"a"_s, 2222)};
    const QList<QFuture<void>> futures = HostTurns::run(servers, 2, started.start());

    ASSERT_EQ(futures.size(), servers.size());
    // Host names are compared without case; another port is another machine.
    EXPECT_EQ(started.names(), (QStringList{u"a1"_s, u"a2"_s, u"b1"_s, u"a-other"_s}));
    for (const QFuture<void>& future : futures)
        EXPECT_FALSE(future.isFinished());

    started.end(2); // b1: no one of b waits
    EXPECT_TRUE(finishes(futures[1]));
    EXPECT_EQ(started.names().size(), 4);

    started.end(1); // a2 hands its turn to a3
    EXPECT_TRUE(finishes(futures[2]));
    ASSERT_TRUE(started.reach(5));
    EXPECT_EQ(started.names().value(4), u"a3"_s);
    EXPECT_FALSE(futures[3].isFinished());

    started.end(0, true); // a1 cancelled: a4 still gets its turn
    EXPECT_TRUE(finishes(futures[0]));
    ASSERT_TRUE(started.reach(6));
    EXPECT_EQ(started.names().value(5), u"a4"_s);

    for (qsizetype i = 3; i < servers.size(); ++i)
        started.end(i);
    for (const QFuture<void>& future : futures)
        EXPECT_TRUE(finishes(future));
    EXPECT_EQ(started.names().size(), servers.size());
}

TEST(HostTurns, CollectionsThatEndAtOnceRunThroughTheWholeQueue)
{
    QStringList names;
    QList<ServerConfig> servers;
    for (int i = 0; i < 50; ++i)
        servers << record(u"r%1"_s.arg(i), u"one"_s);
    const QList<QFuture<void>> futures = HostTurns::run(servers, 4, [&names](const ServerConfig& server) {
        names << server.name;
        QPromise<void> promise;
        promise.start();
        promise.finish();
        return promise.future();
    });
    ASSERT_EQ(names.size(), 50);
    EXPECT_EQ(names.first(), u"r0"_s);
    EXPECT_EQ(names.last(), u"r49"_s);
    for (const QFuture<void>& future : futures)
        EXPECT_TRUE(future.isFinished());
}

TEST(HostTurns, NoTurnsAtAllStillRunsOneAtATime)
{
    Started started;
    const QList<QFuture<void>> futures
        = HostTurns::run({record(u"x"_s, u"h"_s), record(u"y"_s, u"h"_s)}, 0, started.start());
    EXPECT_EQ(started.names(), QStringList{u"x"_s});
    started.end(0);
    ASSERT_TRUE(started.reach(2));
    EXPECT_EQ(started.names(), (QStringList{u"x"_s, u"y"_s}));
    started.end(1);
    EXPECT_TRUE(finishes(futures[1]));
}

} // namespace
