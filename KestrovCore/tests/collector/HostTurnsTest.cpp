// The turns records of one machine take within a pass: how many run at once, in which order the
// others follow, and that a cancelled or failed collection still hands on its turn.
#include "collector/HostTurns.h"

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

// Collections that stay under way until the test ends them.
struct Started {
    QStringList names;
    QList<std::shared_ptr<QPromise<void>>> promises;

    HostTurns::Start start()
    {
        return [this](const ServerConfig& server) {
            auto promise = std::make_shared<QPromise<void>>();
            promise->start();
            names << server.name;
            promises << promise;
            return promise->future();
        };
    }

    void end(qsizetype index, bool cancelled = false)
    {
        if (cancelled)
            promises[index]->future().cancel();
        promises[index]->finish();
    }
};

TEST(HostTurns, AFewRecordsOfAMachineRunAtOnceAndTheRestFollowInOrder)
{
    Started started;
    const QList<ServerConfig> servers{record(u"a1"_s, u"a"_s), record(u"b1"_s, u"b"_s),
                                      record(u"a2"_s, u"A"_s), record(u"a3"_s, u"a"_s),
                                      record(u"a4"_s, u"a"_s), record(u"a-other"_s, u"a"_s, 2222)};
    const QList<QFuture<void>> futures = HostTurns::run(servers, 2, started.start());

    ASSERT_EQ(futures.size(), servers.size());
    // Host names are compared without case; another port is another machine.
    EXPECT_EQ(started.names, (QStringList{u"a1"_s, u"a2"_s, u"b1"_s, u"a-other"_s}));
    for (const QFuture<void>& future : futures)
        EXPECT_FALSE(future.isFinished());

    started.end(2); // b1: no one of b waits
    EXPECT_TRUE(futures[1].isFinished());
    EXPECT_EQ(started.names.size(), 4);

    started.end(1); // a2 hands its turn to a3
    EXPECT_TRUE(futures[2].isFinished());
    EXPECT_EQ(started.names.value(4), u"a3"_s);
    EXPECT_FALSE(futures[3].isFinished());

    started.end(0, true); // a1 cancelled: a4 still gets its turn
    EXPECT_TRUE(futures[0].isFinished());
    EXPECT_EQ(started.names.value(5), u"a4"_s);

    for (qsizetype i = 3; i < started.promises.size(); ++i)
        started.end(i);
    for (const QFuture<void>& future : futures)
        EXPECT_TRUE(future.isFinished());
    EXPECT_EQ(started.names.size(), servers.size());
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
    EXPECT_EQ(started.names, QStringList{u"x"_s});
    started.end(0);
    EXPECT_EQ(started.names, (QStringList{u"x"_s, u"y"_s}));
    started.end(1);
    EXPECT_TRUE(futures[1].isFinished());
}

} // namespace
