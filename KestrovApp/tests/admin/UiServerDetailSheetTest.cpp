// The server detail sheet over the application's store: empty texts for a record no summary matches, a new
// snapshot reaching the open sheet, and Escape closing it once.
#include "QtPrinting.h"

#include "design/components/ODEyebrow.h"
#include "screens/admin/ODServerDetailSheet.h"
#include "shell/ShellWorld.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;

class UiServerDetailSheet : public ::testing::Test {
protected:
    TelemetryStore& store() { return world.app().store(); }

    // One refresh of the store, answered with `snapshot`.
    void publish(const AppSnapshot& snapshot)
    {
        const QFuture<bool> done = store().refresh(false);
        // Every collection under way gets the snapshot, the loop's own included.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                world.answer(snapshot);
                return done.isFinished();
            },
            5000));
    }

    static AppSnapshot withServer(const QString& name, qsizetype gpus)
    {
        AppSnapshot snapshot;
        snapshot.timestamp = QDateTime::currentDateTimeUtc();
        ServerSummary server;
        server.name = name;
        server.state = ServerConnectionState::connected;
        server.lastSeen = snapshot.timestamp;
        for (qsizetype i = 0; i < gpus; ++i) {
            GPUStat gpu;
            gpu.index = i;
            gpu.name = u"H100"_s;
            gpu.utilizationPercent = 50;
            gpu.memoryTotalMB = 81920;
            gpu.temperatureC = 50;
            server.gpus.append(gpu);
        }
        snapshot.servers = {server};
        return snapshot;
    }

    std::unique_ptr<ODServerDetailSheet> sheet(const ServerConfig& config)
    {
        auto sheet = std::make_unique<ODServerDetailSheet>(store(), world.preferences, config);
        sheet->show();
        return sheet;
    }

    template <typename T>
    static T* find(const QWidget* sheet, const QString& name)
    {
        T* found = sheet->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << qPrintable(name);
        return found;
    }

    test::ShellWorld world;
};

TEST_F(UiServerDetailSheet, ARecordWithoutLiveRecordsShowsTheEmptyTexts)
{
    world.writeServers({test::ShellWorld::server(u"node1"_s)});
    publish(withServer(u"node1"_s, 2));
    ServerConfig disabled = test::ShellWorld::server(u"spare"_s);
    disabled.isEnabled = false;
    auto detail = sheet(disabled);

    EXPECT_EQ(detail->title(), u"spare"_s);
    EXPECT_EQ(detail->subtitle(), u"spare.lab"_s);
    EXPECT_TRUE(find<QLabel>(detail.get(), u"server-no-gpus"_s)->isVisibleTo(detail.get()));
    EXPECT_EQ(find<QLabel>(detail.get(), u"server-no-gpus"_s)->text(), u"no GPU telemetry reported"_s);
    EXPECT_TRUE(find<QLabel>(detail.get(), u"server-no-network"_s)->isVisibleTo(detail.get()));
    EXPECT_TRUE(find<QLabel>(detail.get(), u"server-no-origins"_s)->isVisibleTo(detail.get()));
    EXPECT_TRUE(detail->showsHistoryProgress());
    EXPECT_EQ(detail->historyProgressCount(), 0);
    EXPECT_EQ(detail->figures().healthScore, 60);
    EXPECT_EQ(detail->figures().statCells.value(6).value, u"UNKNOWN"_s);
}

TEST_F(UiServerDetailSheet, ANewSnapshotUpdatesTheOpenSheet)
{
    world.writeServers({test::ShellWorld::server(u"node1"_s)});
    publish(withServer(u"node1"_s, 1));
    auto detail = sheet(test::ShellWorld::server(u"node1"_s));
    EXPECT_EQ(detail->figures().deviceCount, u"1 device"_s);
    EXPECT_TRUE(detail->showsHistoryProgress());
    EXPECT_EQ(detail->historyProgressCount(), 1);

    publish(withServer(u"node1"_s, 2));
    EXPECT_EQ(detail->figures().deviceCount, u"2 devices"_s);
    EXPECT_EQ(find<ODEyebrow>(detail.get(), u"server-gpu-eyebrow"_s)->value().trailing, u"2 devices"_s);
    EXPECT_NE(detail->findChild<QWidget*>(u"server-gpu-row-1"_s), nullptr);
    EXPECT_EQ(detail->showsHistoryProgress(), detail->figures().utilHistory.size() < 2);
    EXPECT_TRUE(find<QLabel>(detail.get(), u"server-trend-latest"_s)->isVisibleTo(detail.get()));
}

TEST_F(UiServerDetailSheet, EscapeClosesOnce)
{
    auto detail = sheet(test::ShellWorld::server(QString()));
    EXPECT_EQ(detail->title(), u"Untitled"_s);
    QSignalSpy closed(detail.get(), &ODDetailSheet::closed);
    QTest::keyClick(detail.get(), Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(detail->isVisible());
}

} // namespace
} // namespace kestrov
