// The forecast page over a store that reads the test lab: one row per GPU of the lab's server, named as its
// stand-in nvidia-smi names them.
#include "screens/forecast/ForecastGPURow.h"
#include "screens/forecast/ForecastView.h"

#include "LabEnvironment.h"
#include "design/settings/Preferences.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "secrets/InMemorySecretStore.h"
#include "store/TelemetryStore.h"
#include "support/LabCollection.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

TEST(OnLabForecastView, ListsTheLabServersGPUs)
{
    KESTROV_LAB_VALUE_OR_SKIP(serversJson, "KESTROV_LAB_SERVERS_JSON");
    QTemporaryDir dir;
    Preferences preferences(dir.filePath(u"preferences.conf"_s));
    InMemoryDesktopNotifier notifier;
    const KeychainPasswordStore passwords(std::make_shared<InMemorySecretStore>());
    const test::LabCollection collection(passwords);
    TelemetryStoreParts parts;
    parts.collect = collection.collect();
    parts.passwords = passwords;
    parts.serversPath = dir.filePath(u"servers.json"_s);
    parts.snapshotCachePath = dir.filePath(u"latest.json"_s);
    parts.labStoryPath = dir.filePath(u"lab-story.jsonl"_s);
    ASSERT_TRUE(QFile::copy(serversJson, parts.serversPath));
    auto store = std::make_unique<TelemetryStore>(preferences, notifier, std::move(parts));

    {
        ForecastView view(*store);
        view.resize(700, 900);
        view.show();
        const QFuture<bool> refreshed = store->refresh(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed.isFinished(); }, 120000));
        ASSERT_TRUE(refreshed.result());

        const ServerSummary& lab = store->snapshot().servers.value(0);
        ASSERT_GE(lab.gpus.size(), 2);
        const QList<ForecastGPURow*> rows = view.rows();
        ASSERT_EQ(rows.size(), lab.gpus.size());
        for (qsizetype i = 0; i < 2; ++i) {
            EXPECT_EQ(rows[i]->row().title, u"kestrov-lab  GPU %1"_s.arg(i));
            EXPECT_EQ(rows[i]->row().gpuName, lab.gpus[i].name);
            EXPECT_FALSE(rows[i]->row().gpuName.isEmpty());
        }
    }
    store.reset();
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace
