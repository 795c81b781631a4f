// The hardware screen in the application's window over a real store collecting from the test lab: the lab's
// stand-in GPUs reach the screen, and the store's passes come at the fast period only while the screen is shown.
#include "LabEnvironment.h"

#include "concurrent/Chain.h"
#include "design/components/ODEyebrow.h"
#include "design/components/ODScreenHeading.h"
#include "design/settings/Preferences.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "screens/hardware/ODGPUCard.h"
#include "screens/hardware/ODHardwareScreen.h"
#include "screens/hardware/ODHardwareSensorsRow.h"
#include "screens/hardware/ODHardwareServerSection.h"
#include "screens/hardware/ODSensorsColumnView.h"
#include "secrets/InMemorySecretStore.h"
#include "shell/KestrovApp.h"
#include "shell/ODContentSwitch.h"
#include "shell/ODShellView.h"
#include "support/LabCollection.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

// Remembers when each collection pass starts and ends, on the main thread.
struct PassLog {
    QElapsedTimer clock;
    QList<qint64> starts;
    QList<qint64> ends;

    // The passes started after `from`, as (start, end of the pass before) pairs: the pause the loop took.
    QList<qint64> pausesAfter(qint64 from) const
    {
        QList<qint64> pauses;
        for (qsizetype i = 1; i < starts.size() && i - 1 < ends.size(); ++i) {
            if (starts[i - 1] >= from)
                pauses.append(starts[i] - ends[i - 1]);
        }
        return pauses;
    }
    QList<qint64> intervalsAfter(qint64 from) const
    {
        QList<qint64> intervals;
        for (qsizetype i = 1; i < starts.size(); ++i) {
            if (starts[i - 1] >= from)
                intervals.append(starts[i] - starts[i - 1]);
        }
        return intervals;
    }
};

struct LabApp {
    LabApp(const test::LabCollection& collection, const KeychainPasswordStore& passwords, PassLog& log)
        : log(log)
        , preferences(dir.filePath(u"preferences.conf"_s))
    {
        preferences.setReduceMotion(true);
        TelemetryStoreParts parts;
        parts.collect = [this, collect = collection.collect(), &log](const QList<ServerConfig>& servers) {
            log.starts.append(log.clock.elapsed());
            return chain(collect(servers)).then(&passes, [&log](AppSnapshot snapshot) {
                log.ends.append(log.clock.elapsed());
                return snapshot;
            });
        };
        parts.passwords = passwords;
        parts.serversPath = dir.filePath(u"servers.json"_s);
        parts.snapshotCachePath = dir.filePath(u"latest.json"_s);
        parts.labStoryPath = dir.filePath(u"lab-story.jsonl"_s);
        app = std::make_unique<KestrovApp>(preferences, notifier, std::move(parts));
    }
    // A pass still running ends, and the cache writes after it, before the test's folder goes.
    ~LabApp()
    {
        app.reset();
        EXPECT_TRUE(QTest::qWaitFor([this] { return log.ends.size() >= log.starts.size(); }, 120000));
        QThreadPool::globalInstance()->waitForDone();
    }

    PassLog& log;
    QTemporaryDir dir;
    Preferences preferences;
    InMemoryDesktopNotifier notifier;
    QObject passes;
    std::unique_ptr<KestrovApp> app;
};

} // namespace

TEST(OnLabHardwareScreen, ShowsTheLabsGPUsAndRefreshesFasterOnlyWhileShown)
{
    KESTROV_LAB_VALUE_OR_SKIP(serversJson, "KESTROV_LAB_SERVERS_JSON");
    const KeychainPasswordStore passwords(std::make_shared<InMemorySecretStore>());
    const test::LabCollection collection(passwords);
    PassLog log;
    log.clock.start();
    LabApp lab(collection, passwords, log);
    ASSERT_TRUE(QFile::copy(serversJson, lab.dir.filePath(u"servers.json"_s)));
    TelemetryStore& store = lab.app->store();

    const QFuture<bool> first = store.refresh(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isFinished(); }, 120000));
    ASSERT_EQ(store.snapshot().servers.size(), 1);
    lab.app->showMainWindow();
    ODShellView& shell = *lab.app->mainWindow()->shell();
    shell.navigate(AppSection::hardware);
    auto* screen = qobject_cast<ODHardwareScreen*>(shell.contentSwitch()->screen());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(store.liveHardwareViewers(), 1);

    // The stand-in's two GPUs of two models, the first on a PCIe 5 x16 link.
    ASSERT_EQ(screen->sections().size(), 1);
    const ODHardwareServerSection* section = screen->sections()[0];
    EXPECT_EQ(section->eyebrow()->value().text, u"kestrov-lab · 2 GPU models · PCIe Gen5 x16"_s);
    ASSERT_EQ(section->cards().size(), 2);
    EXPECT_EQ(section->cards()[0]->gpu().name, u"NVIDIA H100 80GB HBM3"_s);
    EXPECT_EQ(section->cards()[1]->toolTip(), u"Open GPU 1 detail"_s);

    // The lab's real sensor sections arrive in the store's snapshot and fill the row's cards.
    ASSERT_EQ(store.snapshot().sensors.size(), 1);
    ODHardwareSensorsRow row;
    row.setSensors(store.snapshot().sensors, QDateTime::currentDateTime());
    EXPECT_FALSE(row.showsEmptyState());
    EXPECT_FALSE(row.columns()[2]->isEmpty()) << "the lab's /proc/loadavg";
    EXPECT_EQ(row.model().loads.value(0).figures.size(), 3);

    // Shown: the loop pauses 0.75 s less the pass's own time. Counted in passes, since a pass over SSH takes
    // from a fraction of a second to seconds on a busy machine.
    store.start();
    const qint64 shownFrom = log.clock.elapsed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.pausesAfter(shownFrom).size() >= 3; }, 90000));
    for (const qint64 pause : log.pausesAfter(shownFrom))
        EXPECT_LE(pause, 750 + 350) << "a pause while the screen is shown";
    EXPECT_EQ(screen->heading()->value().trailing, u"live · 0.75s"_s);

    // Left: after the pause already running, passes start 2 s apart.
    shell.navigate(AppSection::dashboard);
    EXPECT_EQ(store.liveHardwareViewers(), 0);
    const qint64 leftAt = log.clock.elapsed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.starts.isEmpty() && log.starts.last() > leftAt; }, 30000));
    const qint64 slowFrom = log.starts.last();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.intervalsAfter(slowFrom).size() >= 2; }, 90000));
    for (const qint64 interval : log.intervalsAfter(slowFrom))
        EXPECT_GE(interval, 1900) << "passes after the screen was left";
}
