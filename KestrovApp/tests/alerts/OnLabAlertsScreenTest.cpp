// The alerts screen over a real store collecting from the lab's server: a GPU process of the lab account that holds
// nearly all of GPU 0's memory (registered with the lab's stand-in nvidia-smi) raises the collector's VRAM alert on
// "kestrov-lab". Its open sheet hides when the process ends and shows again when a process registers the memory
// again, since the alert keeps its id, and stays open when the run it names (the account's, which holds the memory)
// takes the name of a training the account starts.
#include "QtPrinting.h"

#include "screens/alerts/ODAlertDetailSheet.h"
#include "screens/alerts/ODAlertRow.h"
#include "screens/alerts/ODAlertsScreen.h"
#include "support/LabActionStore.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;
using test::awaitFuture;

constexpr int remoteWait = test::labRemoteWait;

class OnLabAlertsScreen : public test::LabActionStoreTest {
protected:
    void SetUp() override
    {
        LabActionStoreTest::SetUp();
        if (IsSkipped())
            return;
        // The usual table: the memory hog holds GPU memory, which keeps it among the rows however busy the machine is.
        m_server.processLimit = ServerConfig::defaultProcessLimit;
        collectForReal();
        m_screen = std::make_unique<ODAlertsScreen>(ODScreenServices{store(), m_preferences, [](AppSection) {}});
        m_screen->resize(1100, 900);
        m_screen->show();
    }

    void TearDown() override
    {
        m_screen.reset();
        LabActionStoreTest::TearDown();
    }

    // A `sleep 600` of the lab account registered as holding nearly all of GPU 0's memory.
    qint64 startMemoryHog()
    {
        const qint64 pid = start(m_server, u"sleep 600"_s);
        return pid > 0 && holdGPUMemory(m_server, pid, test::gpu0NearlyAllMiB) ? pid : 0;
    }

    void showStore() { m_screen->setStageContext({store().visibleSnapshot(), store().visibleSnapshotHistory()}); }

    // Collects until `done` holds of the screen, a few passes at the most.
    bool collectUntil(const std::function<bool()>& done)
    {
        for (int pass = 0; pass < 12; ++pass) {
            if (awaitFuture(store().refresh(false), remoteWait)) {
                showStore();
                if (done())
                    return true;
            }
            QTest::qWait(500);
        }
        return false;
    }

    std::optional<KestrovAlert> memoryAlert()
    {
        for (const KestrovAlert& alert : store().visibleSnapshot().alerts) {
            if (alert.title == u"VRAM pressure" && alert.serverName == m_server.name)
                return alert;
        }
        return std::nullopt;
    }

    ODAlertRow* rowOf(const QUuid& id) const
    {
        for (ODAlertRow* row : m_screen->rows()) {
            if (row->figures().id == id)
                return row;
        }
        return nullptr;
    }

    std::unique_ptr<ODAlertsScreen> m_screen;
};

} // namespace

TEST_F(OnLabAlertsScreen, AGPUMemoryHogRaisesTheVRAMAlertWhoseSheetFollowsTheProcess)
{
    const qint64 first = startMemoryHog();
    ASSERT_GT(first, 0) << "the stand-in process did not start or register its GPU memory";
    ASSERT_TRUE(collectUntil([&] { return memoryAlert().has_value(); })) << "no VRAM alert on the lab's server";
    const KestrovAlert alert = *memoryAlert();
    ODAlertRow* row = rowOf(alert.id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->figures().serverTag, u"kestrov-lab"_s);
    EXPECT_EQ(row->figures().title, u"VRAM pressure");
    EXPECT_TRUE(row->figures().message.startsWith(u"GPU 0 is using "_s)) << row->figures().message.toStdString();

    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, 10));
    ASSERT_TRUE(m_screen->detailSheet());
    EXPECT_TRUE(m_screen->detailSheet()->isVisible());
    EXPECT_EQ(m_screen->detailSheet()->figures().facts[2].second, u"kestrov-lab");

    // The process ends: the stand-in lists it no more, the alert goes and the sheet with it.
    shell(u"kill -KILL %1"_s.arg(first));
    ASSERT_TRUE(collectUntil([&] { return !memoryAlert(); })) << "the VRAM alert outlived the process";
    EXPECT_EQ(m_screen->detailAlertID(), alert.id);
    EXPECT_FALSE(m_screen->detailSheet() && m_screen->detailSheet()->isVisible());

    // Registered again, the alert comes back with its id and the sheet opens by itself.
    ASSERT_GT(startMemoryHog(), 0);
    ASSERT_TRUE(collectUntil([&] { return memoryAlert().has_value(); })) << "the VRAM alert did not come back";
    EXPECT_EQ(memoryAlert()->id, alert.id);
    ASSERT_TRUE(m_screen->detailSheet());
    EXPECT_TRUE(m_screen->detailSheet()->isVisible());
    EXPECT_EQ(m_screen->detailSheet()->alert().id, alert.id);

    // A busy training of the account starts: the account's run, whose processes hold the GPU's memory and which the
    // alert names, is named after it now, while the memory is as full as it was. The alert and its open sheet stay.
    const QString busyName = u"busy-"_s + QUuid::createUuid().toString(QUuid::Id128).left(8);
    ASSERT_GT(start(m_server, u"exec python3 -c 'while True: pass' train.py --run_name "_s + busyName), 0);
    const std::optional<QString> shownBefore = memoryAlert()->runName;
    ASSERT_TRUE(collectUntil([&] { return memoryAlert() && memoryAlert()->runName != shownBefore; }))
        << "the alert kept showing " << shownBefore.value_or(u"no run"_s).toStdString();
    EXPECT_EQ(memoryAlert()->id, alert.id) << "now beside " << memoryAlert()->runName.value_or(QString()).toStdString();
    ASSERT_TRUE(m_screen->detailSheet());
    EXPECT_TRUE(m_screen->detailSheet()->isVisible());
    EXPECT_EQ(m_screen->detailSheet()->alert().id, alert.id);
}

} // namespace kestrov
