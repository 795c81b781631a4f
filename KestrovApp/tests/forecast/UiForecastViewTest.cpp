// The forecast page over a store whose passes the test answers: its rows and dividers, its strip at two
// widths, and a new snapshot drawn afresh.
#include "screens/forecast/ForecastAvailabilityStrip.h"
#include "screens/forecast/ForecastGPURow.h"
#include "screens/forecast/ForecastQueueWarning.h"
#include "screens/forecast/ForecastView.h"

#include "concurrent/ReadyFuture.h"
#include "design/settings/Preferences.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "secrets/InMemorySecretStore.h"
#include "servers/ConfigLoader.h"
#include "store/TelemetryStore.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

const QDateTime noon = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

class UiForecastView : public ::testing::Test {
protected:
    UiForecastView()
        : preferences(dir.filePath(u"preferences.conf"_s))
    {
        TelemetryStoreParts parts;
        parts.collect = [this](const QList<ServerConfig>&) { return readyFuture(AppSnapshot(next)); };
        parts.passwords = KeychainPasswordStore(std::make_shared<InMemorySecretStore>());
        parts.serversPath = dir.filePath(u"servers.json"_s);
        parts.snapshotCachePath = dir.filePath(u"latest.json"_s);
        parts.labStoryPath = dir.filePath(u"lab-story.jsonl"_s);
        parts.localUserName = u"ana"_s;
        ServerConfig config;
        config.id = QUuid::createUuid();
        config.name = u"node1"_s;
        config.host = u"node1.lab"_s;
        config.user = u"ana"_s;
        ConfigLoader::save({config}, parts.serversPath);
        store = std::make_unique<TelemetryStore>(preferences, notifier, std::move(parts));
    }

    ~UiForecastView() override
    {
        view.reset();
        store.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    void publish(int gpus, const QList<TrainingRun>& runs)
    {
        ServerSummary summary{.name = u"node1"_s, .state = ServerConnectionState::connected};
        for (int i = 0; i < gpus; ++i)
            summary.gpus.append(GPUStat{.index = i, .name = u"A100"_s});
        next = AppSnapshot{};
        next.servers = {summary};
        next.runs = runs;
        next.timestamp = noon;
        const QFuture<bool> done = store->refresh(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.isFinished(); }, 10000));
    }

    void open()
    {
        view = std::make_unique<ForecastView>(*store, [] { return noon; });
        view->resize(700, 900);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    QTemporaryDir dir;
    Preferences preferences;
    InMemoryDesktopNotifier notifier;
    AppSnapshot next;
    std::unique_ptr<TelemetryStore> store;
    std::unique_ptr<ForecastView> view;
};

TEST_F(UiForecastView, ANewSnapshotIsDrawnAfresh)
{
    open();
    EXPECT_TRUE(view->rows().isEmpty());
    EXPECT_EQ(view->emptyText(), u"No GPU data \u2014 connect a server first."_s);
    EXPECT_EQ(view->warning(), nullptr);

    publish(3,
            {{.name = u"A"_s,
              .serverName = u"node1"_s,
              .status = RunStatus::running,
              .startedAt = noon.addSecs(-600),
              .etaSeconds = 1200},
             {.name = u"Q"_s, .serverName = u"node1"_s, .status = RunStatus::queued, .startedAt = noon}});
    ASSERT_EQ(view->rows().size(), 3);
    EXPECT_EQ(view->dividerCount(), 2) << "a divider between two rows, none after the last";
    EXPECT_EQ(view->rows()[0]->row().title, u"node1  GPU 0"_s);
    EXPECT_TRUE(view->rows()[0]->row().reportedETA);
    EXPECT_TRUE(view->emptyText().isEmpty());
    ASSERT_NE(view->warning(), nullptr);
    EXPECT_EQ(view->warning()->text(), u"1 GPU occupied + 1 job waiting. New launches will queue immediately."_s);

    publish(1, {});
    EXPECT_EQ(view->rows().size(), 1);
    EXPECT_EQ(view->dividerCount(), 0);
    EXPECT_EQ(view->warning(), nullptr);
}

TEST_F(UiForecastView, TheStripSharesItsWidthAtAnySize)
{
    open();
    ForecastAvailabilityStrip* strip = view->strip();
    ASSERT_EQ(strip->buckets().size(), 48);
    EXPECT_EQ(strip->height(), 44);
    for (const int width : {900, 500}) {
        view->resize(width, 900);
        QTest::qWait(0);
        QCoreApplication::processEvents();
        const qreal cell = strip->geometry().cellWidth;
        EXPECT_NEAR(48 * cell + 47 * 1.5, strip->width(), 1e-9) << width;
        EXPECT_GT(cell, 0);
    }
}

} // namespace
