#include "DashboardFixtures.h"
#include "design/components/ODEmptyState.h"
#include "design/components/ODKPITileGeometry.h"
#include "design/components/ODScreenHeading.h"
#include "design/controls/ODButton.h"
#include "design/motion/MotionClock.h"
#include "design/tokens/ODColor.h"
#include "screens/dashboard/ODDashBreakdownList.h"
#include "screens/dashboard/ODDashEventFeedCard.h"
#include "screens/dashboard/ODDashFeedList.h"
#include "screens/dashboard/ODDashGPUBars.h"
#include "screens/dashboard/ODDashGPUConstellationCard.h"
#include "screens/dashboard/ODDashKPIDetailSheet.h"
#include "screens/dashboard/ODDashKPITileButton.h"
#include "screens/dashboard/ODDashNetStat.h"
#include "screens/dashboard/ODDashNetworkCard.h"
#include "screens/dashboard/ODDashThroughputCard.h"
#include "screens/dashboard/ODDashboardScreen.h"
#include "shell/ShellWorld.h"
#include "stage/RedesignSections.h"
#include "support/MotionTime.h"

#include <QApplication>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace dashboard_test;

// The dashboard built as the content switch builds it, over a store it never reads, with a clock the test moves.
class UiDashboard : public ::testing::Test {
protected:
    UiDashboard()
    {
        screen = std::make_unique<ODDashboardScreen>(
            ODScreenServices{world.app().store(), world.preferences, [this](AppSection s) { navigated.append(s); }});
        screen->resize(1180, 780);
    }

    static ODStageContext context(QList<KestrovAlert> alerts, int historySize = 3)
    {
        ODStageContext ctx;
        ctx.snapshot.timestamp = QDateTime(QDate(2026, 3, 1), QTime(9, 5, 7), Qt::LocalTime);
        ctx.snapshot.servers = {server("alpha", ServerConnectionState::connected, {gpu(0, 90), gpu(1, 10)})};
        ctx.snapshot.alerts = std::move(alerts);
        for (int i = 0; i < historySize; ++i)
            ctx.history.append(ctx.snapshot);
        return ctx;
    }

    test::ShellWorld world;
    test::MotionTime time;
    QList<AppSection> navigated;
    std::unique_ptr<ODDashboardScreen> screen;
};

TEST_F(UiDashboard, HeadingAndTilesFollowTheSnapshot)
{
    screen->setStageContext(context({alert(AlertSeverity::warning)}));
    EXPECT_FALSE(screen->showsEmptyState());
    EXPECT_EQ(screen->heading()->value().subtitle, "1 server · alpha");
    EXPECT_EQ(screen->heading()->value().trailing, "09:05:07 · all systems nominal");
    EXPECT_EQ(screen->heading()->value().trailingColor, ODColor::tealSoft);
    ASSERT_EQ(screen->tileButtons().size(), 5);
    EXPECT_EQ(screen->tileButtons()[2]->tile().value, "1/2");
    EXPECT_EQ(screen->tileButtons()[0]->toolTip(), "Open Lab Health trend");

    screen->setStageContext(context({alert(AlertSeverity::critical)}));
    EXPECT_EQ(screen->heading()->value().trailing, "09:05:07 · attention needed");
    EXPECT_EQ(screen->heading()->value().trailingColor, ODColor::red);
}

TEST_F(UiDashboard, ABarGlidesToItsNewShareOverSixTenthsOfASecond)
{
    screen->setStageContext(context({}));
    ODDashKPITileButton* health = screen->tileButtons()[0];
    EXPECT_DOUBLE_EQ(health->shownFraction(time.now()), 100);
    screen->setStageContext(context({alert(AlertSeverity::critical)}));
    EXPECT_DOUBLE_EQ(health->shownFraction(time.now()), 100);
    EXPECT_GT(health->shownFraction(time.now() + 300), 85);
    EXPECT_LT(health->shownFraction(time.now() + 300), 100);
    EXPECT_DOUBLE_EQ(health->shownFraction(time.now() + 600), 85);
}

// Each frame of a glide repaints the bar's own strip of the tile: the glass, the texts and the backdrop behind them
// stay as they were.
TEST_F(UiDashboard, AGlideRepaintsOnlyTheBarsStrip)
{
    screen->setStageContext(context({}));
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    ODDashKPITileButton* health = screen->tileButtons()[0];
    struct PaintWatch : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } watch;
    QCoreApplication::processEvents();
    health->installEventFilter(&watch);
    screen->setStageContext(context({alert(AlertSeverity::critical)}));
    QCoreApplication::processEvents();
    watch.painted = {};
    for (int frame = 1; frame <= 3; ++frame) {
        time.step(100);
        QCoreApplication::processEvents();
    }
    ASSERT_FALSE(watch.painted.isEmpty());
    const QRect strip = ODKPITileGeometry::barArea(QRectF(health->rect())).toAlignedRect();
    EXPECT_TRUE(strip.contains(watch.painted.boundingRect()));
    EXPECT_LT(strip.height(), health->height() / 3);
}

TEST_F(UiDashboard, PressingATileDimsItAndReleasingOutsideOpensNothing)
{
    screen->setStageContext(context({}));
    screen->show();
    ODDashKPITileButton* tile = screen->tileButtons()[1];
    QTest::mousePress(tile, Qt::LeftButton, {}, tile->rect().center());
    EXPECT_DOUBLE_EQ(tile->shownPress(time.now() + ODDashKPITileButton::pressMs), 1);
    QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_DOUBLE_EQ(tile->shownPress(time.now() + ODDashKPITileButton::pressMs), 0);
    EXPECT_EQ(screen->selectedKPI(), std::nullopt);
    EXPECT_EQ(screen->sheet(), nullptr);
}

TEST_F(UiDashboard, TileOpensItsSheetEscapeClosesItAndTheSameTileReopens)
{
    screen->setStageContext(context({alert(AlertSeverity::critical)}));
    screen->show();
    ODDashKPITileButton* tile = screen->tileButtons()[4];
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    ASSERT_EQ(screen->selectedKPI(), ODDashKPIKind::openAlerts);
    ODDashKPIDetailSheet* sheet = screen->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->title(), "Open Alerts");
    EXPECT_EQ(sheet->subtitle(), "Open alerts across all connected servers");
    EXPECT_EQ(sheet->shownHeaderFigure(), "1 1 critical");
    EXPECT_TRUE(sheet->showsChart());

    QSignalSpy closed(sheet, &ODDetailSheet::closed);
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(screen->selectedKPI(), std::nullopt);
    EXPECT_EQ(screen->sheet(), nullptr);

    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    EXPECT_EQ(screen->selectedKPI(), ODDashKPIKind::openAlerts);
    ASSERT_NE(screen->sheet(), nullptr);
    EXPECT_TRUE(screen->sheet()->isVisible());
    screen->sheet()->reject();
}

TEST_F(UiDashboard, AnotherTileReplacesTheOpenSheet)
{
    screen->setStageContext(context({}));
    screen->openKPI(ODDashKPIKind::gpusBusy);
    const QPointer<ODDashKPIDetailSheet> first = screen->sheet();
    screen->openKPI(ODDashKPIKind::powerDraw);
    ASSERT_NE(screen->sheet(), nullptr);
    EXPECT_EQ(screen->sheet()->kind(), ODDashKPIKind::powerDraw);
    EXPECT_EQ(screen->sheet()->title(), "Power Draw");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    screen->sheet()->reject();
}

TEST_F(UiDashboard, AnOpenSheetFollowsANewSnapshot)
{
    screen->setStageContext(context({}, 1));
    screen->openKPI(ODDashKPIKind::labHealth);
    ODDashKPIDetailSheet* sheet = screen->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->shownHeaderFigure(), "100 /100");
    EXPECT_FALSE(sheet->showsChart()); // one sample: the history is still gathering

    screen->setStageContext(context({alert(AlertSeverity::warning)}, 2));
    EXPECT_EQ(screen->sheet(), sheet);
    EXPECT_EQ(sheet->shownHeaderFigure(), "95 /100");
    EXPECT_TRUE(sheet->showsChart());
    sheet->reject();
}

TEST_F(UiDashboard, WithoutServerSummariesTheEmptyStateShows)
{
    ODStageContext empty;
    empty.snapshot.timestamp = QDateTime::currentDateTimeUtc();
    screen->setStageContext(empty);
    EXPECT_TRUE(screen->showsEmptyState());
    // "Open Servers" only where the window offers that section: a button that leads nowhere would be dead.
    ODButton* open = screen->openServersButton();
    EXPECT_EQ(open != nullptr, RedesignSections::visible().contains(AppSection::servers));
    if (open) {
        open->click();
        EXPECT_EQ(navigated, QList<AppSection>({AppSection::servers}));
    }
    screen->setStageContext(context({}));
    EXPECT_FALSE(screen->showsEmptyState());
}

LabEvent feedEvent(const QString& id, qint64 second)
{
    LabEvent e;
    e.id = id;
    e.timestamp = QDateTime::fromSecsSinceEpoch(1'700'000'000 + second, Qt::UTC);
    e.message = QStringLiteral("event ") + id;
    return e;
}

TEST_F(UiDashboard, TheMapLinkSwitchesToTheNetworkMap)
{
    screen->setStageContext(context({}));
    screen->show();
    QTest::mouseClick(screen->networkCard()->mapLink(), Qt::LeftButton);
    EXPECT_EQ(navigated, QList<AppSection>{AppSection::connectionMap});
}

TEST_F(UiDashboard, TheCardsOfARowLineUpTopAndBottom)
{
    ODStageContext ctx = context({});
    for (int i = 0; i < 8; ++i)
        ctx.snapshot.labEvents.append(feedEvent(QString::number(i), i));
    screen->setStageContext(ctx);
    // As tall as it asks to be at its width, as the shell's scrolling stage makes it.
    screen->show();
    QCoreApplication::processEvents();
    screen->resize(1180, screen->heightForWidth(1180));
    QCoreApplication::processEvents();
    const auto placed = [this](QWidget* card) { return QRect(card->mapTo(screen.get(), QPoint()), card->size()); };
    const QRect gpus = placed(screen->constellationCard());
    const QRect feed = placed(screen->eventFeedCard());
    EXPECT_EQ(gpus.top(), feed.top());
    EXPECT_EQ(gpus.height(), feed.height());
    EXPECT_NEAR(gpus.width() / double(feed.width()), 1.6, 0.01);
    EXPECT_EQ(placed(screen->throughputCard()).height(), placed(screen->networkCard()).height());
    EXPECT_EQ(placed(screen->throughputCard()).top(), gpus.bottom() + 1 + 14);
}

TEST_F(UiDashboard, ANewEventSlidesInAtTheTopAndTheRowsThatStayKeepTheirIdentity)
{
    ODStageContext ctx = context({});
    ctx.snapshot.labEvents = {feedEvent("a", 1), feedEvent("b", 0)};
    screen->setStageContext(ctx);
    screen->show();
    ctx.snapshot.labEvents.prepend(feedEvent("n", 2));
    screen->setStageContext(ctx);
    const QList<KeyedTransition::Item> rows = screen->eventFeedCard()->list()->rows(time.now());
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].key, "n");
    EXPECT_DOUBLE_EQ(rows[0].presence, 0);
    EXPECT_DOUBLE_EQ(rows[1].presence, 1) << "the row that stays is not inserted again";
    EXPECT_DOUBLE_EQ(rows[1].place, 0) << "it moves down from where it stood";
    const QList<KeyedTransition::Item> settled = screen->eventFeedCard()->list()->rows(time.now() + 250);
    EXPECT_DOUBLE_EQ(settled[0].presence, 1);
    EXPECT_GT(settled[1].place, 0);
}

// The open-alerts sheet dates each alert from the clock, however old the snapshot that carried it.
struct AlertAge {
    const char* name;
    qint64 alertSecondsAgo;
    qint64 snapshotSecondsAgo;
    QString detail;
};

class UiDashboardAlertAge : public UiDashboard, public ::testing::WithParamInterface<AlertAge> { };

TEST_P(UiDashboardAlertAge, IsMeasuredFromNow)
{
    const QDateTime wallClock = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    screen->setClock([wallClock] { return wallClock; });
    ODStageContext ctx = context({alert(AlertSeverity::warning, QStringLiteral("disk"), -GetParam().alertSecondsAgo)});
    ctx.snapshot.timestamp = wallClock.addSecs(-GetParam().snapshotSecondsAgo);
    screen->setStageContext(ctx);
    screen->openKPI(ODDashKPIKind::openAlerts);
    ASSERT_NE(screen->sheet(), nullptr);
    const auto* list = screen->sheet()->findChild<ODDashBreakdownList*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->value().section.rows.size(), 1);
    EXPECT_EQ(list->value().section.rows[0].detail, QStringLiteral("\u2014 \u00B7 ") + GetParam().detail);
    screen->sheet()->reject();
}

INSTANTIATE_TEST_SUITE_P(Snapshots,
                         UiDashboardAlertAge,
                         ::testing::Values(AlertAge{"FreshSnapshot", 42, 0, QStringLiteral("42s ago")},
                                           AlertAge{"SnapshotAMinuteOld", 42, 60, QStringLiteral("42s ago")},
                                           AlertAge{"SnapshotTwoHoursOld", 3 * 3600, 2 * 3600,
                                                    QStringLiteral("3h ago")},
                                           AlertAge{"SnapshotFromYesterday", 90000, 86400, QStringLiteral("1d ago")}),
                         [](const ::testing::TestParamInfo<AlertAge>& info) { return info.param.name; });

TEST_F(UiDashboard, AThirdServersBarsFadeInAndTheEmptyStatesShowWithoutData)
{
    ODStageContext ctx = context({});
    ctx.snapshot.servers.append(server("beta", ServerConnectionState::connected, {gpu(0, 50)}));
    screen->setStageContext(ctx);
    screen->show();
    EXPECT_TRUE(screen->eventFeedCard()->emptyState()->isVisibleTo(screen.get()));
    EXPECT_TRUE(screen->throughputCard()->emptyState()->isVisibleTo(screen.get()));
    ctx.snapshot.servers.append(server("gamma", ServerConnectionState::connected, {gpu(0, 95), gpu(1, 5)}));
    screen->setStageContext(ctx);
    const QList<ODDashGPUBars::Shown> bars = screen->constellationCard()->bars()->shown(time.now());
    ASSERT_EQ(bars.size(), 5);
    EXPECT_DOUBLE_EQ(bars[0].presence, 1);
    EXPECT_DOUBLE_EQ(bars[3].presence, 0);
    EXPECT_DOUBLE_EQ(screen->constellationCard()->bars()->shown(time.now() + 250)[4].presence, 1);
    EXPECT_EQ(screen->constellationCard()->bars()->value().servers.last(), "gamma · 2× NVIDIA A100");
}

// With the copilot open in a window 1180 wide the dashboard is 566 wide: the perimeter card keeps to its column, as
// the feed card above it does, instead of running past it.
TEST_F(UiDashboard, ThePerimeterCardKeepsToItsColumnBesideTheCopilot)
{
    for (const int width : {566, 1180 - 214}) {
        screen->resize(width, 780);
        screen->setStageContext(context({}));
        screen->show();
        QApplication::processEvents();
        const auto rightEdge
            = [this](QWidget* card) { return card->mapTo(screen.get(), QPoint(card->width(), 0)).x(); };
        EXPECT_EQ(rightEdge(screen->networkCard()), rightEdge(screen->eventFeedCard())) << width;
        EXPECT_LE(rightEdge(screen->networkCard()), width) << width;
        for (ODDashNetStat* stat : screen->networkCard()->stats())
            EXPECT_GE(stat->width(), stat->minimumSizeHint().width()) << "the figure stays whole";
    }
}

} // namespace
} // namespace kestrov
