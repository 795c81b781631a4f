#include "HardwareFixtures.h"
#include "design/components/ODEmptyState.h"
#include "design/components/ODEyebrow.h"
#include "design/components/ODKPIRow.h"
#include "design/components/ODScreenHeading.h"
#include "design/motion/MotionClock.h"
#include "design/motion/WidgetFades.h"
#include "screens/hardware/ODGPUCard.h"
#include "screens/hardware/ODGPUDetailSheet.h"
#include "screens/hardware/ODHardwareScreen.h"
#include "screens/hardware/ODHardwareSensorsRow.h"
#include "screens/hardware/ODHardwareServerSection.h"
#include "screens/hardware/ODSensorsColumnView.h"
#include "screens/sheet/ElidedLabel.h"
#include "shell/ODContentSwitch.h"
#include "shell/ODShellView.h"
#include "shell/ShellWorld.h"
#include "support/MotionTime.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrov {
namespace {

using namespace hardware_test;

// The hardware screen built as the content switch builds it, over a store that only counts its viewers, with a
// clock the test moves.
class UiHardwareScreen : public ::testing::Test {
protected:
    UiHardwareScreen()
    {
        screen = std::make_unique<ODHardwareScreen>(services());
        screen->resize(1000, 900);
    }

    ODScreenServices services()
    {
        return {store(), world.preferences, [](AppSection) {}};
    }
    TelemetryStore& store() { return world.app().store(); }

    static ODStageContext context(QList<ServerSummary> servers, QList<SystemSensors> sensorRecords = {})
    {
        ODStageContext ctx;
        ctx.snapshot.servers = std::move(servers);
        ctx.snapshot.sensors = std::move(sensorRecords);
        return ctx;
    }

    test::ShellWorld world;
    test::MotionTime time;
    std::unique_ptr<ODHardwareScreen> screen;
};

TEST_F(UiHardwareScreen, ShowHideShowMinimiseAndDestroyKeepTheViewerCountBalanced)
{
    screen->setStageContext(context({server("node1", {gpu(0)})}));
    EXPECT_EQ(store().liveHardwareViewers(), 0) << "built but not shown";
    EXPECT_EQ(screen->heading()->value().trailing, "monitoring");

    screen->show();
    EXPECT_EQ(store().liveHardwareViewers(), 1);
    EXPECT_EQ(screen->heading()->value().trailing, "live · 0.75s");
    EXPECT_EQ(screen->heading()->value().trailingColor, ODColor::green);
    screen->show();
    EXPECT_EQ(store().liveHardwareViewers(), 1) << "showing a shown screen counts nothing";

    screen->hide();
    EXPECT_EQ(store().liveHardwareViewers(), 0);
    EXPECT_EQ(screen->heading()->value().trailing, "monitoring");
    screen->hide();
    EXPECT_EQ(store().liveHardwareViewers(), 0);

    screen->show();
    EXPECT_EQ(store().liveHardwareViewers(), 1);
    screen->setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(store().liveHardwareViewers(), 0) << "minimised";
    screen->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(store().liveHardwareViewers(), 1) << "restored";

    // Another viewer's count is not taken away by this one leaving.
    ODHardwareScreen other(services());
    other.show();
    EXPECT_EQ(store().liveHardwareViewers(), 2);
    screen.reset();
    EXPECT_EQ(store().liveHardwareViewers(), 1) << "destroyed while shown";
    other.hide();
    EXPECT_EQ(store().liveHardwareViewers(), 0);
}

TEST_F(UiHardwareScreen, TheShellCountsTheScreenOnlyWhileItsSectionIsShownInAShownWindow)
{
    world.writeServers({test::ShellWorld::server(QStringLiteral("node1"))});
    world.app().store().refresh(false);
    world.answer(context({server("node1", {gpu(0)})}).snapshot);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store().snapshot().servers.isEmpty(); }, 2000));
    world.app().showMainWindow();
    ODShellView& shell = *world.app().mainWindow()->shell();

    shell.navigate(AppSection::hardware);
    ASSERT_TRUE(qobject_cast<ODHardwareScreen*>(shell.contentSwitch()->screen()));
    EXPECT_EQ(store().liveHardwareViewers(), 1);
    world.app().mainWindow()->hide();
    EXPECT_EQ(store().liveHardwareViewers(), 0) << "the window closed to the tray";
    world.app().showMainWindow();
    EXPECT_EQ(store().liveHardwareViewers(), 1);
    shell.navigate(AppSection::dashboard);
    EXPECT_EQ(store().liveHardwareViewers(), 0) << "the section left";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(store().liveHardwareViewers(), 0) << "the discarded screen counts out only once";
}

TEST_F(UiHardwareScreen, WithoutServersOnlyTheEmptyStateShows)
{
    screen->setStageContext(context({}, {sensors("node1", {{"Core 0", 40}}, {}, {})}));
    screen->show();
    EXPECT_TRUE(screen->showsEmptyState());
    EXPECT_FALSE(screen->sensorsRow()->isVisible());
    EXPECT_TRUE(screen->sections().isEmpty());
}

TEST_F(UiHardwareScreen, EachServerHasItsSectionOfCardsOrTheNotice)
{
    world.preferences.setReduceMotion(false); // a joining card's fade is looked at below
    screen->setStageContext(context({server("alpha", {gpu(0), gpu(1), gpu(2)}), server("beta", {})}));
    screen->show();
    ASSERT_EQ(screen->sections().size(), 2);
    ODHardwareServerSection* alpha = screen->sections()[0];
    ODHardwareServerSection* beta = screen->sections()[1];
    EXPECT_EQ(alpha->eyebrow()->value().text, "alpha · 3× NVIDIA A100");
    EXPECT_EQ(alpha->cards().size(), 3);
    EXPECT_FALSE(alpha->showsNotice());
    EXPECT_EQ(beta->eyebrow()->value().text, "beta · no GPUs reporting");
    EXPECT_TRUE(beta->showsNotice());
    EXPECT_TRUE(beta->cards().isEmpty());
    EXPECT_TRUE(screen->sensorsRow()->showsEmptyState());

    // A new snapshot of the same GPUs updates the cards in place.
    ODGPUCard* first = alpha->cards()[0];
    GPUStat busier = gpu(0);
    busier.utilizationPercent = 90;
    screen->setStageContext(context({server("alpha", {busier, gpu(1), gpu(2)}), server("beta", {})}));
    EXPECT_EQ(screen->sections()[0], alpha);
    EXPECT_EQ(alpha->cards()[0], first);
    EXPECT_EQ(first->gpu().utilizationPercent, 90);
    EXPECT_DOUBLE_EQ(first->shownUtilization(time.now()), 40) << "glides from the shown reading";
    EXPECT_DOUBLE_EQ(first->shownUtilization(time.now() + ODGPUCard::glideMs), 90);
    EXPECT_DOUBLE_EQ(first->shownAppearance(time.now()), 1) << "the first cards simply stand";

    // A GPU that joins fades in; the others stand as they were.
    screen->setStageContext(context({server("alpha", {busier, gpu(1), gpu(2), gpu(3)}), server("beta", {})}));
    ASSERT_EQ(alpha->cards().size(), 4);
    EXPECT_DOUBLE_EQ(alpha->cards()[0]->shownAppearance(time.now()), 1);
    EXPECT_DOUBLE_EQ(alpha->cards()[3]->shownAppearance(time.now()), 0);
    EXPECT_DOUBLE_EQ(alpha->cards()[3]->shownAppearance(time.now() + ODGPUCard::appearMs), 1);
    EXPECT_EQ(alpha->eyebrow()->value().text, "alpha · 4× NVIDIA A100");
}

// The sensors name no account, so the user's view shows them as the lab's does; without them the agent has
// simply reported none.
TEST_F(UiHardwareScreen, TheUsersViewShowsTheServersSensorsLikeTheLabsView)
{
    for (const bool ownView : {false, true}) {
        ODStageContext ctx = context({server("alpha", {gpu(0)})}, {sensors("alpha", {{"Core 0", 40}}, {}, {0.5})});
        ctx.ownView = ownView;
        screen->setStageContext(ctx);
        EXPECT_FALSE(screen->sensorsRow()->showsEmptyState()) << ownView;

        screen->setStageContext(context({server("alpha", {gpu(0)})}));
        ASSERT_TRUE(screen->sensorsRow()->showsEmptyState()) << ownView;
        EXPECT_TRUE(screen->sensorsRow()->emptyState()->value().hint.contains(QStringLiteral("once the agent reports")))
            << ownView;
    }
}

TEST_F(UiHardwareScreen, ACardThatLeavesFadesAndTheOthersMoveUnlessMotionIsReduced)
{
    for (const bool reduce : {false, true}) {
        world.preferences.setReduceMotion(reduce);
        screen = std::make_unique<ODHardwareScreen>(services());
        screen->resize(1000, 900);
        screen->setStageContext(context({server("alpha", {gpu(0), gpu(1), gpu(2)})}));
        screen->show();
        QCoreApplication::processEvents();
        ODHardwareServerSection* alpha = screen->sections().value(0);
        ASSERT_NE(alpha, nullptr);

        // GPU 0 leaves: its card fades where it stood while GPUs 1 and 2 move up to their new places.
        screen->setStageContext(context({server("alpha", {gpu(1), gpu(2)})}));
        EXPECT_EQ(alpha->cards().size(), 2);
        EXPECT_EQ(alpha->cardFades().picturesShown(time.now()), reduce ? 0 : 3) << reduce;
        time.advance(125);
        EXPECT_EQ(alpha->cardFades().picturesShown(time.now()), reduce ? 0 : 3) << reduce;
        time.step(125);
        EXPECT_EQ(alpha->cardFades().picturesShown(time.now()), 0) << "over after 0.25 s";
        for (const ODGPUCard* card : alpha->cards())
            EXPECT_EQ(card->graphicsEffect(), nullptr) << "every card shows once it has arrived";
    }
}

TEST_F(UiHardwareScreen, TheGPUSheetsTileBarsGlideUnlessMotionIsReduced)
{
    for (const bool reduce : {false, true}) {
        world.preferences.setReduceMotion(reduce);
        GPUStat idle = gpu(0);
        idle.utilizationPercent = 20;
        const ServerSummary node = server("node1", {idle});
        screen->setStageContext(context({node}));
        screen->show();
        screen->openGPU(node.id, 0);
        ODGPUDetailSheet* sheet = screen->gpuSheet();
        ASSERT_TRUE(sheet);
        ODKPITileView* utilization = sheet->gauges()->tileViews().value(0);
        ASSERT_NE(utilization, nullptr);
        EXPECT_DOUBLE_EQ(utilization->shownFraction(time.now()), 20);

        GPUStat busy = idle;
        busy.utilizationPercent = 80;
        screen->setStageContext(context({server("node1", {busy})}));
        time.advance(110);
        if (reduce) {
            EXPECT_DOUBLE_EQ(utilization->shownFraction(time.now()), 80);
        } else {
            EXPECT_NEAR(utilization->shownFraction(time.now()), 50, 1) << "half-way after 0.11 s";
        }
        time.advance(110);
        EXPECT_DOUBLE_EQ(utilization->shownFraction(time.now()), 80);
        screen->clearGPUDetail();
    }
}

TEST_F(UiHardwareScreen, CardsStandInTwoColumnsFromTwoMinimumWidthsOnAndOneBelow)
{
    const auto columns = [](const ODHardwareServerSection* section) {
        QList<int> tops;
        for (const ODGPUCard* card : section->cards())
            tops.append(card->geometry().top());
        return tops;
    };
    screen->setStageContext(context({server("alpha", {gpu(0), gpu(1), gpu(2)}), server("solo", {gpu(0)})}));
    screen->resize(452, 1200);
    screen->show();
    QCoreApplication::processEvents();
    ODHardwareServerSection* alpha = screen->sections()[0];
    QList<int> tops = columns(alpha);
    EXPECT_EQ(tops[0], tops[1]) << "two cards on the first row";
    EXPECT_LT(tops[1], tops[2]);
    EXPECT_EQ(alpha->cards()[2]->geometry().left(), alpha->cards()[0]->geometry().left());
    EXPECT_EQ(alpha->cards()[0]->width(), 220);
    const ODGPUCard* solo = screen->sections()[1]->cards()[0];
    EXPECT_EQ(solo->width(), 452) << "one GPU takes the full width";

    screen->resize(451, 1200);
    QCoreApplication::processEvents();
    tops = columns(alpha);
    EXPECT_LT(tops[0], tops[1]);
    EXPECT_LT(tops[1], tops[2]);
}

TEST_F(UiHardwareScreen, ClickingACardChoosesThatGPUOfThatServerByIdentifier)
{
    const ServerSummary a = server("twin", {gpu(0), gpu(1)}, "a");
    const ServerSummary b = server("twin", {gpu(0), gpu(1)}, "b");
    screen->setStageContext(context({a, b}));
    screen->show();
    QSignalSpy changed(screen.get(), &ODHardwareScreen::gpuDetailKeyChanged);
    ODGPUCard* card = screen->sections()[1]->cards()[1];
    EXPECT_EQ(card->toolTip(), "Open GPU 1 detail");

    QTest::mousePress(card, Qt::LeftButton, {}, card->rect().center());
    EXPECT_DOUBLE_EQ(card->shownPress(time.now() + ODGPUCard::pressMs), 1);
    QTest::mouseRelease(card, Qt::LeftButton, {}, card->rect().center());
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(screen->gpuDetailKey(), (ODHardwareGPUKey{b.id, 1}));
    ASSERT_TRUE(screen->selectedGPU());
    EXPECT_EQ(screen->selectedGPU()->server.id, b.id) << "not the first server of that name";

    screen->setStageContext(context({a}));
    EXPECT_EQ(screen->selectedGPU(), std::nullopt) << "the server left";
    screen->clearGPUDetail();
    EXPECT_EQ(screen->gpuDetailKey(), std::nullopt);

    // A press let go outside the card opens nothing.
    ODGPUCard* other = screen->sections()[0]->cards()[0];
    QTest::mousePress(other, Qt::LeftButton, {}, other->rect().center());
    QTest::mouseRelease(other, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_EQ(screen->gpuDetailKey(), std::nullopt);
}

TEST_F(UiHardwareScreen, TheSensorsRowShowsThreeCardsWithTheirOwnEmptyLines)
{
    screen->setClock([] { return QDateTime::fromSecsSinceEpoch(1'700'000'005, Qt::UTC); });
    screen->setStageContext(
        context({server("node1", {gpu(0)})}, {sensors("node1", {}, {}, {0.5, 0.7, 0.9}, 1'700'000'000)}));
    screen->show();
    ODHardwareSensorsRow* row = screen->sensorsRow();
    EXPECT_FALSE(row->showsEmptyState());
    EXPECT_TRUE(row->columns()[0]->isEmpty());
    EXPECT_EQ(row->columns()[0]->emptyText(), "No CPU temperature sensors reported");
    EXPECT_TRUE(row->columns()[1]->isEmpty());
    EXPECT_EQ(row->columns()[1]->emptyText(), "No disk I/O sensors reported");
    EXPECT_FALSE(row->columns()[2]->isEmpty());
    const auto heights = [&] {
        QList<int> list;
        for (const ODSensorsColumnView* column : row->columns())
            list.append(column->parentWidget()->parentWidget()->height());
        return list;
    }();
    EXPECT_TRUE(std::ranges::all_of(heights, [&](int h) { return h == heights[0]; })) << "the cards share a height";
}

TEST_F(UiHardwareScreen, TheGPUSheetFollowsNewSnapshotsClosesOnceOnEscapeAndWhenItsGPULeaves)
{
    GPUStat long_ = gpu(1,
                        QStringLiteral("NVIDIA H100 80GB HBM3 Tensor Core Accelerator with a very long marketing "
                                       "name of many, many more words than any title line could ever hold"));
    const ServerSummary node = server("node1", {gpu(0), long_});
    screen->setStageContext(context({node}));
    screen->show();
    screen->openGPU(node.id, 1);
    ODGPUDetailSheet* sheet = screen->gpuSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->title(), "GPU 1 · " + long_.name);
    EXPECT_TRUE(sheet->shownTitle().startsWith("GPU 1 · NVIDIA")) << sheet->shownTitle().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->shownTitle().contains(u'…'); }, 2000))
        << "a long model is shortened in the middle: " << sheet->shownTitle().toStdString();
    EXPECT_TRUE(sheet->shownTitle().endsWith("hold"));
    EXPECT_EQ(sheet->gauges()->tiles()[0].value, "40");
    EXPECT_FALSE(sheet->trendShowsChart(0)) << "no history yet";

    GPUStat hotter = long_;
    hotter.utilizationPercent = 92;
    ODStageContext next = context({server("node1", {gpu(0), hotter})});
    next.history = {next.snapshot, next.snapshot};
    screen->setStageContext(next);
    EXPECT_EQ(screen->gpuSheet(), sheet) << "the same sheet follows the snapshot";
    EXPECT_EQ(sheet->gauges()->tiles()[0].value, "92");
    EXPECT_EQ(sheet->gauges()->tiles()[0].color, ODColor::red);
    EXPECT_TRUE(sheet->trendShowsChart(0));

    QSignalSpy changed(screen.get(), &ODHardwareScreen::gpuDetailKeyChanged);
    QSignalSpy closed(sheet, &ODDetailSheet::closed);
    QTest::keyClick(sheet, Qt::Key_Escape);
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(screen->gpuDetailKey(), std::nullopt);
    EXPECT_EQ(screen->gpuSheet(), nullptr);

    screen->openGPU(node.id, 1);
    ASSERT_TRUE(screen->gpuSheet());
    screen->setStageContext(context({server("node1", {gpu(0)})}));
    EXPECT_EQ(screen->gpuSheet(), nullptr) << "the GPU left the snapshot";
    EXPECT_EQ(screen->gpuDetailKey(), std::nullopt);
}

TEST_F(UiHardwareScreen, TheGPUSheetsProcessRowsKeepTheirColumnsApartAndShortenALongOwner)
{
    const ServerSummary node = server("node1", {gpu(0)});
    ODStageContext ctx = context({node});
    ProcessStat holder;
    holder.serverName = QStringLiteral("node1");
    holder.pid = 4242;
    holder.owner = QStringLiteral("maximiliana.vandenberghe-oyelaran");
    holder.command = QStringLiteral("python3 train.py --epochs 40");
    holder.gpuMemoryMB = 2048;
    ctx.snapshot.processes = {holder};
    screen->setStageContext(ctx);
    screen->show();
    screen->openGPU(node.id, 0);
    ODGPUDetailSheet* sheet = screen->gpuSheet();
    ASSERT_TRUE(sheet);

    const auto cell = [&](const QString& full) {
        const QList<ElidedLabel*> labels = sheet->findChildren<ElidedLabel*>();
        const auto found = std::ranges::find(labels, full, &ElidedLabel::fullText);
        return found == labels.end() ? nullptr : *found;
    };
    ElidedLabel* owner = cell(holder.owner);
    ElidedLabel* command = cell(holder.command);
    ASSERT_TRUE(owner && command);
    EXPECT_TRUE(QTest::qWaitFor([&] { return owner->text().endsWith(u'…'); }, 2000)) << owner->text().toStdString();
    EXPECT_EQ(owner->width(), 84);
    EXPECT_GT(command->x(), owner->geometry().right()) << "the command starts right of its owner";
    EXPECT_EQ(command->text(), holder.command);
}

} // namespace
} // namespace kestrov
