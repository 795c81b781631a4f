// The popover's lab views, off screen: drawn from the store only while shown, the tab kept across refreshes, the
// live panel's content cut at its fixed height, the GPU list and the banner coming and going with the snapshot,
// a banner's triage request, and the header's pill with and without a server record.
#include "QtPrinting.h"
#include "insight/SnapshotFixture.h"
#include "shell/ShellWorld.h"
#include "support/AwaitResult.h"

#include "design/format/PlainToolTip.h"
#include "shell/popover/MenuBarStatusView.h"
#include "shell/popover/MenuGPUOverview.h"
#include "shell/popover/MenuLivePlotPanel.h"
#include "shell/popover/MenuModePill.h"
#include "shell/popover/MenuPopoverViews.h"
#include "shell/popover/MenuTabButton.h"
#include "stage/AppRouter.h"
#include "store/TelemetryStore.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

const char* busy = R"({"servers": [{"name": "gpu-1", "state": "connected",
                                    "gpus": [{"index": 0, "utilizationPercent": 90}]}],
                       "alerts": [{"title": "SSH burst against ana",
                                   "message": "from 203.0.113.7:51234, then 40 more attempts",
                                   "severity": "critical"}]})";
const char* quiet = R"({"servers": [{"name": "gpu-1", "state": "connected", "gpus": [{"index": 0}]}],
                        "alerts": [{"title": "Login of ana", "message": "from 10.0.0.7",
                                    "severity": "warning"}]})";
const char* calm = R"({"servers": [{"name": "gpu-1", "gpus": [{"index": 0}]}]})";

// A popover's content over a store the test feeds, its requests logged in order.
struct PopoverWorld : ShellWorld {
    explicit PopoverWorld(const QList<ServerConfig>& servers = {server(u"gpu-1"_s)})
    {
        writeServers(servers);
        store = std::make_unique<TelemetryStore>(preferences, notifier, parts());
        view = std::make_unique<MenuBarStatusView>(
            *store, router,
            MenuBarStatusView::Actions{.openMainWindow = [this] { log << u"open"_s; },
                                       .dismiss = [this] { log << u"dismiss"_s; },
                                       .quit = [this] { log << u"quit"_s; },
                                       .openTerminal = [this](const ServerConfig& s) { log << u"ssh "_s + s.name; }},
            [] { return fixtureNow; });
        QObject::connect(&router, &AppRouter::pendingSectionChanged, [this] {
            log << u"section "_s + AppSections::key(router.pendingSection().value_or(AppSection::dashboard));
        });
        QObject::connect(&router, &AppRouter::pendingInboundTriageIPChanged,
                         [this] { log << u"triage "_s + router.pendingInboundTriageIP().value_or(u"-"_s); });
    }

    void publish(const char* json)
    {
        QFuture<bool> done = store->refresh(false);
        answer(snapshotFixture(json));
        ASSERT_TRUE(awaitResult(done).value_or(false));
    }

    MenuPopoverViews& views() const { return *qobject_cast<MenuPopoverViews*>(view->content()); }
    MenuLivePlotPanel& live() const { return *views().livePanel(); }
    MenuTabButton* tab(const char* mode) const
    {
        return view->findChild<MenuTabButton*>(u"popoverTab-"_s + QString::fromLatin1(mode));
    }

    std::unique_ptr<TelemetryStore> store;
    AppRouter router;
    QStringList log;
    std::unique_ptr<MenuBarStatusView> view;
};

} // namespace

TEST(UiMenuPopoverViews, DrawsOnlyWhileShownAndKeepsTheSelectedTabAcrossRefreshes)
{
    PopoverWorld world;
    world.publish(busy);
    EXPECT_TRUE(world.views().header()->serverLine().isEmpty()) << "a closed popover draws nothing";

    world.view->show();
    EXPECT_TRUE(world.views().header()->serverLine().startsWith(u"gpu-1 - Connected - "_s))
        << world.views().header()->serverLine().toStdString();
    EXPECT_EQ(world.live().selectedMode(), MenuLivePanelMode::telemetry) << "the panel starts on the brief";
    EXPECT_TRUE(world.tab("telemetry")->isChecked());

    QTest::mouseClick(world.tab("users"), Qt::LeftButton);
    EXPECT_EQ(world.live().selectedMode(), MenuLivePanelMode::users);
    EXPECT_TRUE(world.live().currentContent()->isVisible());
    EXPECT_EQ(world.live().currentContent()->objectName(), u"popoverUsersPanel"_s);

    world.publish(quiet);
    world.publish(busy);
    EXPECT_EQ(world.live().selectedMode(), MenuLivePanelMode::users) << "refreshes leave the tab alone";
    EXPECT_TRUE(world.tab("users")->isChecked());
    EXPECT_FALSE(world.tab("telemetry")->isChecked());

    world.view->hide();
    world.publish(calm);
    EXPECT_TRUE(world.views().feed().model().bannerAlert) << "a closed popover keeps its last picture";
    world.view->show();
    EXPECT_FALSE(world.views().feed().model().bannerAlert);
    EXPECT_FALSE(world.views().banner()->isVisible());
}

TEST(UiMenuPopoverViews, TheGPUListAndTheBannerFollowTheSnapshot)
{
    PopoverWorld world;
    world.view->show();
    const struct {
        const char* snapshot;
        bool gpus;
        bool banner;
        std::optional<QString> address;
    } cases[] = {
        {busy, true, true, u"203.0.113.7"_s},
        {quiet, false, true, std::nullopt}, // a private address offers no triage
        {calm, false, false, std::nullopt},
        {busy, true, true, u"203.0.113.7"_s},
    };
    for (const auto& c : cases) {
        world.publish(c.snapshot);
        EXPECT_EQ(world.views().gpuOverview()->isVisible(), c.gpus) << c.snapshot;
        EXPECT_EQ(world.views().banner()->isVisible(), c.banner) << c.snapshot;
        if (c.banner) {
            EXPECT_EQ(world.views().banner()->triageAddress(), c.address) << c.snapshot;
        }
    }
    EXPECT_EQ(world.views().gpuOverview()->value().deviceCount, u"1 devices"_s);
}

TEST(UiMenuPopoverViews, ABannerWithAPublicAddressAsksForTriageAndOneWithoutDoesNothing)
{
    PopoverWorld world;
    world.view->show();
    world.publish(quiet);
    QTest::mouseClick(world.views().banner(), Qt::LeftButton);
    EXPECT_TRUE(world.log.isEmpty()) << world.log.join(u", "_s).toStdString();
    EXPECT_TRUE(world.views().banner()->toolTip().isEmpty());

    world.publish(busy);
    EXPECT_EQ(world.views().banner()->toolTip(), u"Open the live map and run Opus 4.7 triage on 203.0.113.7"_s);
    QTest::mouseClick(world.views().banner(), Qt::LeftButton);
    EXPECT_EQ(world.log, (QStringList{u"section connectionMap"_s, u"triage 203.0.113.7"_s, u"open"_s, u"dismiss"_s}));
}

TEST(UiMenuPopoverViews, ContentTallerThanTheAreaIsCutAtItsBottomEdge)
{
    MenuLivePlotPanel panel;
    panel.resize(398, panel.sizeHint().height());
    panel.show();
    const int panelHeight = panel.height();
    MenuPopoverModel model;
    model.capacityCells
        = QList<MenuCapacityCell>(10, {u"CPU Sum"_s, u"12%"_s, u"all visible processes"_s, u"cpu.fill"_s, Qt::red});
    panel.setModel(model);
    panel.setSelectedMode(MenuLivePanelMode::capacity);
    QWidget* content = panel.currentContent();
    EXPECT_EQ(panel.contentArea()->height(), MenuLivePlotPanel::contentHeight);
    EXPECT_EQ(content->y(), 0);
    EXPECT_EQ(content->height(), 8 + 5 * 61 + 4 * 8 + 8) << "the panel keeps its own height, not shrunk";
    EXPECT_EQ(panel.sizeHint().height(), panelHeight) << "nor does the area grow";

    model.capacityCells.resize(6);
    panel.setModel(model);
    EXPECT_EQ(content->height(), MenuLivePlotPanel::contentHeight) << "the six tiles need 215 of the 218";
}

TEST(UiMenuPopoverViews, TheHeaderPillOpensATerminalOnTheActiveRecordOnly)
{
    ServerConfig off = ShellWorld::server(u"gpu-off"_s);
    off.isEnabled = false;
    PopoverWorld world({off, ShellWorld::server(u"gpu-on"_s)});
    world.publish(calm);
    world.view->show();
    MenuModePill* pill = world.views().header()->pill();
    EXPECT_EQ(pill->text(), u"User"_s);
    EXPECT_TRUE(pill->isEnabled());
    EXPECT_EQ(pill->toolTip(), u"Open ssh ana@gpu-on.lab:22 in Terminal"_s);
    QTest::mouseClick(pill, Qt::LeftButton);
    EXPECT_EQ(world.log, QStringList{u"ssh gpu-on"_s});

    PopoverWorld bare(QList<ServerConfig>{});
    bare.publish(calm);
    bare.view->show();
    MenuModePill* disabled = bare.views().header()->pill();
    EXPECT_EQ(disabled->text(), u"User"_s);
    EXPECT_FALSE(disabled->isEnabled());
    EXPECT_EQ(disabled->toolTip(), u"No SSH server configured"_s);
    QTest::mouseClick(disabled, Qt::LeftButton);
    EXPECT_TRUE(bare.log.isEmpty());
}

TEST(PlainToolTip, PopoverToolTipsShowMarkupAsWritten)
{
    EXPECT_EQ(PlainToolTip::from(u"Open ssh ana@gpu-1.lab:22 in Terminal"_s),
              u"Open ssh ana@gpu-1.lab:22 in Terminal"_s);
    const QString markup = PlainToolTip::from(u"Open ssh <b>ana</b>@gpu-1.lab:22 in Terminal"_s);
    EXPECT_TRUE(markup.contains(u"&lt;b&gt;ana&lt;/b&gt;"_s)) << markup.toStdString();
}
