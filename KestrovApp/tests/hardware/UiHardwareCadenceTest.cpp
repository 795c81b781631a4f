// The store's pace as the hardware section sets it, with collections that answer at once and are counted, so the
// pauses of the loop are the periods themselves.
#include "concurrent/AnswerOnce.h"
#include "screens/hardware/ODHardwareScreen.h"
#include "shell/KestrovApp.h"
#include "shell/ODContentSwitch.h"
#include "shell/ODShellView.h"
#include "shell/ShellWorld.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

QList<qint64> intervalsAfter(const QList<qint64>& starts, qint64 from)
{
    QList<qint64> intervals;
    for (qsizetype i = 1; i < starts.size(); ++i) {
        if (starts[i - 1] >= from)
            intervals.append(starts[i] - starts[i - 1]);
    }
    return intervals;
}

TEST(UiHardwareCadence, TheStoreRefreshesEvery750msWhileTheSectionIsShownAndEvery2sAfter)
{
    test::ShellWorld world;
    world.writeServers({test::ShellWorld::server(QStringLiteral("node1"))});
    QElapsedTimer clock;
    clock.start();
    QList<qint64> starts;
    TelemetryStoreParts parts = world.parts();
    parts.monotonic = steadyClock();
    parts.collect = [&](const QList<ServerConfig>& servers) {
        starts.append(clock.elapsed());
        AppSnapshot snapshot;
        ServerSummary server;
        server.id = servers.value(0).id;
        server.name = servers.value(0).name;
        snapshot.servers = {server};
        AnswerOnce<AppSnapshot> answer;
        answer.answer(std::move(snapshot));
        return answer.future();
    };
    KestrovApp app(world.preferences, world.notifier, std::move(parts));
    // The window offers its sections once the server list is read.
    const QFuture<bool> first = app.store().refresh(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isFinished(); }, 5000));
    app.showMainWindow();
    ODShellView& shell = *app.mainWindow()->shell();
    shell.navigate(AppSection::hardware);
    ASSERT_TRUE(qobject_cast<ODHardwareScreen*>(shell.contentSwitch()->screen()));
    ASSERT_EQ(app.store().liveHardwareViewers(), 1);

    const qint64 shownFrom = clock.elapsed();
    app.store().start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return intervalsAfter(starts, shownFrom).size() >= 4; }, 10000));
    for (const qint64 interval : intervalsAfter(starts, shownFrom)) {
        // The loop's timer is coarse: it may fire up to 5 % early.
        EXPECT_GE(interval, 700) << "while shown";
        EXPECT_LE(interval, 1200) << "while shown";
    }

    shell.navigate(AppSection::dashboard);
    const qint64 leftAt = clock.elapsed();
    // The pause running when the section is left keeps its length; the next ones are the normal period.
    ASSERT_TRUE(QTest::qWaitFor([&] { return starts.last() > leftAt; }, 5000));
    const qint64 slowFrom = starts.last();
    ASSERT_TRUE(QTest::qWaitFor([&] { return intervalsAfter(starts, slowFrom).size() >= 2; }, 10000));
    for (const qint64 interval : intervalsAfter(starts, slowFrom)) {
        EXPECT_GE(interval, 1900) << "after leaving";
        EXPECT_LE(interval, 2500) << "after leaving";
    }
}

} // namespace
} // namespace kestrov
