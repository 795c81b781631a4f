#include "design/controls/ODChip.h"
#include "design/layout/ODFrRow.h"
#include "design/settings/Preferences.h"
#include "design/surfaces/ODCard.h"
#include "network/NetworkFixtures.h"
#include "screens/network/ODNMClearButton.h"
#include "screens/network/ODNMDetailPanel.h"
#include "screens/network/ODNMLiveWireCard.h"
#include "screens/network/ODNMMapCanvas.h"
#include "screens/network/ODNMMapKeyBar.h"
#include "screens/network/ODNMTooltip.h"
#include "screens/network/ODNMTopBar.h"
#include "screens/network/ODNetworkScreen.h"
#include "shell/SectionScreens.h"
#include "shell/ShellWorld.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace network_test;

// The network screen as the content switch builds it for its section.
class UiNetworkScreen : public ::testing::Test {
protected:
    UiNetworkScreen()
    {
        ODScreen* made = SectionScreens::forSection(AppSection::connectionMap)
                             .make({world.app().store(), world.preferences, [](AppSection) {}});
        screen.reset(qobject_cast<ODNetworkScreen*>(made));
        if (!screen)
            delete made;
    }

    static ODStageContext twoServers()
    {
        ODStageContext context;
        context.snapshot.timestamp = at(0);
        context.snapshot.networkSummaries
            = {summary("kestrov-lab", 0, {socket("198.51.100.4:443", 0.7), socket("192.0.2.8:22", 0.1)},
                       {ssh("s1", "203.0.113.9", "failed", 12, 0.8)}),
               summary("gpu-lab-b", 0, {socket("192.0.2.50:80")})};
        return context;
    }

    void show(const ODStageContext& context)
    {
        screen->setClock([this] { return now; });
        screen->setStageContext(context);
        screen->resize(1280, 800);
        screen->show();
        QCoreApplication::processEvents();
        screen->canvas()->repaint();
    }

    ODNMNode drawnNode(const QString& id) const
    {
        const std::optional<ODNMMapLayout> layout = screen->canvas()->drawnLayout();
        if (layout) {
            for (const ODNMNode& node : layout->nodes) {
                if (node.id == id)
                    return node;
            }
        }
        ADD_FAILURE() << "no node " << id.toStdString();
        return {};
    }

    void move(QPointF at)
    {
        QMouseEvent event(QEvent::MouseMove, at, screen->canvas()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(screen->canvas(), &event);
    }

    void click(QPointF at) { QTest::mouseClick(screen->canvas(), Qt::LeftButton, Qt::NoModifier, at.toPoint()); }

    test::ShellWorld world;
    std::unique_ptr<ODNetworkScreen> screen;
    QDateTime now = at(5);
};

TEST_F(UiNetworkScreen, WithoutSummariesShowsTheEmptyState)
{
    ASSERT_TRUE(screen);
    show({});
    EXPECT_TRUE(screen->showsEmptyState());
    EXPECT_FALSE(screen->canvas()->isVisible());
}

TEST_F(UiNetworkScreen, AChipSwitchesTheServer)
{
    show(twoServers());
    ASSERT_FALSE(screen->showsEmptyState());
    ASSERT_EQ(screen->keyBar()->chips().size(), 2);
    EXPECT_TRUE(screen->keyBar()->chips()[0]->value().isOn);
    EXPECT_FALSE(screen->keyBar()->chips()[1]->value().isOn);
    EXPECT_EQ(screen->topBar()->figures().serverName, "kestrov-lab");
    EXPECT_EQ(screen->topBar()->figures().sockets, 2);
    EXPECT_EQ(screen->topBar()->figures().hosts, 3);
    EXPECT_EQ(screen->topBar()->figures().threats, 2);

    screen->keyBar()->chips()[1]->click();
    EXPECT_EQ(screen->shownSummary()->serverName, "gpu-lab-b");
    EXPECT_TRUE(screen->keyBar()->chips()[1]->value().isOn);
    EXPECT_FALSE(screen->keyBar()->chips()[0]->value().isOn);
    EXPECT_EQ(screen->topBar()->figures().serverName, "gpu-lab-b");
}

TEST_F(UiNetworkScreen, OneServerShowsTheHintInsteadOfAChip)
{
    ODStageContext context = twoServers();
    context.snapshot.networkSummaries.removeLast();
    show(context);
    EXPECT_TRUE(screen->keyBar()->showsHint());
    EXPECT_TRUE(screen->keyBar()->chips().isEmpty());
}

TEST_F(UiNetworkScreen, TheTooltipFollowsThePointerAndClears)
{
    show(twoServers());
    const ODNMNode node = drawnNode("host-198.51.100.4");
    move(node.point);
    ODNMTooltip* tooltip = screen->canvas()->tooltip();
    EXPECT_TRUE(tooltip->isVisible());
    EXPECT_EQ(tooltip->title(), "198.51.100.4");
    EXPECT_EQ(screen->canvas()->hoverID(), "host-198.51.100.4");
    const QPoint first = tooltip->pos();
    move(node.point + QPointF(3, 4));
    EXPECT_EQ(tooltip->pos(), first + QPoint(3, 4));

    move(QPointF(2, screen->canvas()->height() - 2));
    EXPECT_FALSE(tooltip->isVisible());
    EXPECT_EQ(screen->canvas()->hoverID(), std::nullopt);

    move(node.point);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(screen->canvas(), &leave);
    EXPECT_FALSE(tooltip->isVisible());
    EXPECT_EQ(screen->canvas()->hoverID(), std::nullopt);
}

TEST_F(UiNetworkScreen, AClickSelectsAndOneOnNothingClears)
{
    show(twoServers());
    EXPECT_FALSE(screen->inspector()->clearButton()->isVisible());
    click(drawnNode("host-198.51.100.4").point);
    EXPECT_EQ(screen->selectedID(), "host-198.51.100.4");
    EXPECT_EQ(screen->inspector()->detail(), ODNMInspectorDetail::connection);
    EXPECT_TRUE(screen->inspector()->clearButton()->isVisible());

    click(drawnNode("host-203.0.113.9").point);
    EXPECT_EQ(screen->inspector()->detail(), ODNMInspectorDetail::ssh);

    click(QPointF(2, screen->canvas()->height() - 2));
    EXPECT_EQ(screen->selectedID(), std::nullopt);
    EXPECT_EQ(screen->inspector()->detail(), ODNMInspectorDetail::summary);
}

TEST_F(UiNetworkScreen, ClearReturnsToTheSummary)
{
    show(twoServers());
    click(drawnNode("host-192.0.2.8").point);
    ASSERT_TRUE(screen->inspector()->clearButton()->isVisible());
    screen->inspector()->clearButton()->click();
    EXPECT_EQ(screen->selectedID(), std::nullopt);
    EXPECT_EQ(screen->inspector()->detail(), ODNMInspectorDetail::summary);
    EXPECT_FALSE(screen->inspector()->clearButton()->isVisible());
}

TEST_F(UiNetworkScreen, ASelectionWhoseHostIsGoneStaysForItsReturn)
{
    show(twoServers());
    click(drawnNode("host-192.0.2.8").point);
    ODStageContext later = twoServers();
    later.snapshot.networkSummaries[0] = summary("kestrov-lab", 10, {socket("198.51.100.4:443", 0.7)});
    screen->setStageContext(later);
    EXPECT_EQ(screen->selectedID(), "host-192.0.2.8");
    EXPECT_EQ(screen->inspector()->detail(), ODNMInspectorDetail::summary);
    EXPECT_FALSE(screen->inspector()->clearButton()->isVisible());
    screen->setStageContext(twoServers());
    EXPECT_EQ(screen->inspector()->detail(), ODNMInspectorDetail::connection);
}

TEST_F(UiNetworkScreen, TheRadarTicksOnlyWhileShownAndMotionIsOn)
{
    world.preferences.setReduceMotion(false);
    show(twoServers());
    EXPECT_TRUE(screen->canvas()->isAnimating());
    screen->hide();
    EXPECT_FALSE(screen->canvas()->isAnimating());
    screen->show();
    EXPECT_TRUE(screen->canvas()->isAnimating());
    world.preferences.setReduceMotion(true);
    EXPECT_FALSE(screen->canvas()->isAnimating());
}

TEST_F(UiNetworkScreen, WithMotionReducedFramesASecondApartMatch)
{
    show(twoServers());
    const QImage first = screen->canvas()->grab().toImage();
    now = now.addSecs(1);
    screen->canvas()->repaint();
    EXPECT_EQ(screen->canvas()->grab().toImage(), first);

    world.preferences.setReduceMotion(false);
    screen->canvas()->repaint();
    EXPECT_NE(screen->canvas()->grab().toImage(), first);
}

TEST_F(UiNetworkScreen, TheBandHoldsThreeCardSlotsByFractions)
{
    show(twoServers());
    screen->resize(1180, 780);
    QCoreApplication::processEvents();
    // Under the top bar 1180 × 722: a band of 132 with cards 106 high, an inspector of 306.8 (306 wide).
    ASSERT_EQ(screen->cardSlots().size(), 3);
    EXPECT_EQ(screen->inspector()->width(), 306);
    const int inner = screen->width() - 306 - 28;
    const QList<qreal> widths = ODFrRow{{1.25, 1.05, 1.0}, 12}.widths(inner, 3);
    int x = 14;
    for (int i = 0; i < 3; ++i) {
        const QRect slot = screen->cardSlots()[i]->geometry();
        EXPECT_EQ(slot.top(), 12) << i;
        EXPECT_EQ(slot.height(), 106) << i;
        EXPECT_NEAR(slot.left(), x, 1) << i;
        EXPECT_NEAR(slot.width(), widths[i], 1) << i;
        x += int(widths[i]) + 12;
    }
}

TEST_F(UiNetworkScreen, TheLiveWireCardTakesTheFirstPlaceWithTheScreensTicker)
{
    show(twoServers());
    ODStageContext later = twoServers();
    later.snapshot.networkSummaries[0].generatedAt = at(4);
    later.snapshot.networkSummaries[0].connections.append(socket("198.51.100.99:443", 0.9));
    now = at(9);
    screen->setStageContext(later);
    ASSERT_TRUE(screen->liveWire());
    EXPECT_EQ(screen->cardSlots().value(0), screen->liveWire());
    ASSERT_FALSE(screen->liveState().tickerLines.isEmpty());
    EXPECT_EQ(screen->liveWire()->lines(), screen->liveState().tickerLines);
    EXPECT_TRUE(screen->liveWire()->isVisible());
    EXPECT_EQ(screen->liveWire()->parentWidget()->objectName(), "network-band");
}

} // namespace
} // namespace kestrov
