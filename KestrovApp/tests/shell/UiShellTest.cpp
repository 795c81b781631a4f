// The main window's shell over a store answered by hand: wizard or shell, the section switch, the router's
// requests, the stage context and the copilot slot.
#include "QtPrinting.h"
#include "shell/ShellWorld.h"

#include "design/components/ODScreenHeading.h"
#include "design/surfaces/ODBackground.h"
#include "sample/SampleData.h"
#include "shell/ODContentSwitch.h"
#include "shell/ODCopilotSlot.h"
#include "shell/ODShellView.h"
#include "shell/ODSidebar.h"
#include "stage/RedesignSections.h"

#include <QAbstractButton>
#include <QLayout>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

class UiShell : public ::testing::Test {
protected:
    ODShellView& openShell(bool withServers = true)
    {
        if (withServers)
            world.writeServers({test::ShellWorld::server(u"gpu-a"_s)});
        world.app().showMainWindow();
        return *world.app().mainWindow()->shell();
    }

    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    test::ShellWorld world;
};

TEST_F(UiShell, WithoutServersTheWindowShowsOnlyTheWizard)
{
    ODShellView& shell = openShell(false);
    EXPECT_TRUE(shell.showsWizard());
    ASSERT_NE(shell.wizard(), nullptr);
    EXPECT_TRUE(shell.wizard()->isVisible());
    EXPECT_FALSE(shell.sidebar()->isVisible());
    EXPECT_EQ(shell.contentSwitch()->screen(), nullptr) << "no screen is built behind the wizard";
}

TEST_F(UiShell, WithServersTheSidebarAndTheDashboardStandOnTheBackdrop)
{
    ODShellView& shell = openShell();
    EXPECT_FALSE(shell.showsWizard());
    EXPECT_EQ(shell.wizard(), nullptr);
    EXPECT_TRUE(shell.sidebar()->isVisible());
    EXPECT_EQ(shell.sidebar()->width(), ODSidebar::sidebarWidth);
    EXPECT_EQ(shell.section(), AppSection::dashboard);
    ASSERT_NE(shell.contentSwitch()->screen(), nullptr);
    EXPECT_EQ(shell.contentSwitch()->screen()->objectName(), u"screen-dashboard"_s);
    EXPECT_TRUE(shell.contentSwitch()->screen()->isVisible());
    EXPECT_EQ(shell.backdrop()->intensity(), 1.15);
    EXPECT_TRUE(shell.backdrop()->isAncestorOf(shell.contentSwitch()));
}

TEST_F(UiShell, ServersArrivingAndLeavingSwitchBetweenWizardAndShell)
{
    ODShellView& shell = openShell(false);
    world.writeServers({test::ShellWorld::server(u"gpu-a"_s)});
    world.monotonic += std::chrono::seconds(3);
    world.app().store().refresh(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell.showsWizard(); }, 2000));
    EXPECT_TRUE(shell.sidebar()->isVisible());
    shell.navigate(AppSection::alerts);

    world.answer(AppSnapshot::empty());
    world.writeServers({});
    world.monotonic += std::chrono::seconds(3);
    world.app().store().refresh(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell.showsWizard(); }, 2000));
    EXPECT_TRUE(shell.wizard()->isVisible());
    EXPECT_EQ(shell.section(), AppSection::alerts) << "the section outlives the wizard";
}

TEST_F(UiShell, TheWizardStaysFromItsLastStepsUntilTheUserLeavesIt)
{
    ODShellView& shell = openShell(false);
    shell.setWizardHoldOpen(true);
    world.writeServers({test::ShellWorld::server(u"gpu-a"_s)});
    world.monotonic += std::chrono::seconds(3);
    world.app().store().refresh(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !world.app().store().configuredServers().isEmpty(); }, 2000));
    EXPECT_TRUE(shell.showsWizard()) << "the first server is saved while the wizard finishes";
    EXPECT_TRUE(shell.wizard()->isVisible());
    shell.setWizardHoldOpen(false);
    EXPECT_FALSE(shell.showsWizard());
    EXPECT_TRUE(shell.sidebar()->isVisible());
    EXPECT_EQ(shell.contentSwitch()->screen()->objectName(), u"screen-dashboard"_s);
}

TEST_F(UiShell, EachNewSnapshotReachesTheVisibleScreenAsOneStageContext)
{
    ODShellView& shell = openShell();
    const AppSnapshot sample = SampleData::snapshot(3);
    world.answer(sample);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell.stageContext().snapshot.timestamp == sample.timestamp; }, 2000));
    EXPECT_EQ(shell.stageContext().snapshot, world.app().store().visibleSnapshot());
    EXPECT_EQ(shell.stageContext().history, world.app().store().visibleSnapshotHistory());
    auto* heading = shell.contentSwitch()->screen()->findChild<ODScreenHeading*>();
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->value().subtitle, u"2 servers · gpu-lab-a, gpu-lab-b"_s)
        << "the dashboard shows what it was handed";
}

TEST_F(UiShell, ScreensAreHandedOnlyTheUsersShareOfTheLab)
{
    ODShellView& shell = openShell();
    world.answer(SampleData::snapshot(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell.stageContext().snapshot.servers.isEmpty(); }, 2000));
    ASSERT_FALSE(world.app().store().snapshot().processes.isEmpty());
    EXPECT_TRUE(shell.stageContext().snapshot.processes.isEmpty()) << "ana owns none of the sample's processes";
    for (const AppSnapshot& sample : shell.stageContext().history)
        EXPECT_TRUE(sample.processes.isEmpty());
    EXPECT_TRUE(shell.stageContext().ownView) << "screens are told their figures are the user's share";
}

TEST_F(UiShell, ChangingSectionDiscardsTheScreenAndComingBackBuildsItAfresh)
{
    ODShellView& shell = openShell();
    const QPointer<ODScreen> first = shell.contentSwitch()->screen();
    shell.navigate(AppSection::runs);
    settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(shell.contentSwitch()->screen()->objectName(), u"screen-runs"_s);
    shell.navigate(AppSection::dashboard);
    EXPECT_NE(shell.contentSwitch()->screen(), nullptr);
    EXPECT_NE(shell.contentSwitch()->screen(), first.data());
}

TEST_F(UiShell, SectionsNotOfferedLandOnTheDashboard)
{
    ODShellView& shell = openShell();
    shell.navigate(AppSection::jobs);
    for (const AppSection hidden :
         {AppSection::servers, AppSection::controls, AppSection::aiDanth, AppSection::labStory}) {
        shell.navigate(hidden);
        EXPECT_EQ(shell.section(), AppSection::dashboard) << rawValue(hidden).toStdString();
        shell.navigate(AppSection::jobs);
    }
}

TEST_F(UiShell, MapAndTerminalFillTheStageOtherScreensScrollInsideTheMargin)
{
    ODShellView& shell = openShell();
    for (const AppSection section : RedesignSections::visible()) {
        shell.navigate(section);
        const ODContentSwitch& content = *shell.contentSwitch();
        const bool fills = section == AppSection::connectionMap || section == AppSection::terminal;
        SCOPED_TRACE(rawValue(section).toStdString());
        if (fills) {
            EXPECT_EQ(content.scroller(), nullptr);
            EXPECT_EQ(content.screen()->parentWidget(), &content);
            EXPECT_EQ(content.screen()->geometry(), content.rect());
            continue;
        }
        auto* scroller = qobject_cast<QScrollArea*>(content.scroller());
        ASSERT_NE(scroller, nullptr);
        EXPECT_EQ(scroller->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(scroller->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(scroller->geometry(), content.rect());
        const QRect screen = content.screen()->geometry();
        EXPECT_EQ(screen.topLeft(), QPoint(24, 24));
        EXPECT_EQ(screen.width(), content.width() - 48);
    }
}

TEST_F(UiShell, RouterRequestsAreAppliedOnceAndCleared)
{
    ODShellView& shell = openShell();
    AppRouter& router = world.app().router();

    router.setPendingSection(AppSection::servers);
    EXPECT_EQ(shell.section(), AppSection::dashboard);
    EXPECT_EQ(router.pendingSection(), std::nullopt);

    router.setPendingSection(AppSection::terminal);
    EXPECT_EQ(shell.section(), AppSection::terminal);
    EXPECT_EQ(router.pendingSection(), std::nullopt);

    // The popover's triage request: a section, then the address; the network map wins and both are cleared.
    router.setPendingSection(AppSection::jobs);
    router.setPendingInboundTriageIP(u"203.0.113.9"_s);
    EXPECT_EQ(shell.section(), AppSection::connectionMap);
    EXPECT_EQ(router.pendingSection(), std::nullopt);
    EXPECT_EQ(router.pendingInboundTriageIP(), std::nullopt);

    router.setPendingSection(AppSection::alerts);
    EXPECT_EQ(shell.section(), AppSection::alerts) << "a later request is not overridden by the old address";
}

TEST_F(UiShell, RequestsMadeWhileNoWindowShowsAreAppliedWhenItComesOnScreen)
{
    world.writeServers({test::ShellWorld::server(u"gpu-a"_s)});
    world.app().router().setPendingSection(AppSection::usage);
    world.app().router().setPendingInboundTriageIP(u"198.51.100.4"_s);
    world.app().showMainWindow();
    EXPECT_EQ(world.app().mainWindow()->shell()->section(), AppSection::connectionMap);
    EXPECT_EQ(world.app().router().pendingSection(), std::nullopt);
    EXPECT_EQ(world.app().router().pendingInboundTriageIP(), std::nullopt);
}

TEST_F(UiShell, RoleAndServerListChangesKeepAnOfferedSection)
{
    ODShellView& shell = openShell();
    shell.navigate(AppSection::processes);
    world.app().store().setViewerRole(ViewerRole::admin);
    EXPECT_EQ(shell.section(), AppSection::processes);
    world.writeServers({test::ShellWorld::server(u"gpu-a"_s), test::ShellWorld::server(u"gpu-b"_s)});
    world.monotonic += std::chrono::seconds(3);
    world.answer(AppSnapshot::empty());
    world.app().store().refresh(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return world.app().store().configuredServers().size() == 2; }, 2000));
    EXPECT_EQ(shell.section(), AppSection::processes);
    EXPECT_EQ(shell.contentSwitch()->screen()->objectName(), u"screen-processes"_s);
}

TEST_F(UiShell, PickingASidebarRowShowsItsSection)
{
    ODShellView& shell = openShell();
    auto* row = shell.sidebar()->findChild<QAbstractButton*>(u"nav-usage"_s);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(shell.section(), AppSection::usage);
    EXPECT_TRUE(row->isChecked());
}

TEST_F(UiShell, CopilotSlidesInFromTheTrailingEdgeUnlessMotionIsReduced)
{
    ODShellView& shell = openShell();
    ODCopilotSlot& slot = *shell.copilotSlot();
    EXPECT_EQ(slot.width(), 0);

    shell.setCopilotOpen(true);
    EXPECT_FALSE(slot.isMoving()) << "reduced motion opens it at once";
    EXPECT_EQ(slot.width(), ODCopilotSlot::panelWidth);
    EXPECT_TRUE(slot.panel()->isVisible());
    shell.setCopilotOpen(false);
    EXPECT_EQ(slot.width(), 0);
    EXPECT_FALSE(slot.panel()->isVisible());

    world.preferences.setReduceMotion(false);
    shell.setCopilotOpen(true);
    EXPECT_TRUE(slot.isMoving());
    EXPECT_LT(slot.width(), ODCopilotSlot::panelWidth);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !slot.isMoving(); }, 2000));
    EXPECT_EQ(slot.width(), ODCopilotSlot::panelWidth);
    QApplication::processEvents();
    EXPECT_EQ(shell.contentSwitch()->width() + ODSidebar::sidebarWidth + ODCopilotSlot::panelWidth, shell.width())
        << "the screen gives up the panel's width";
}

} // namespace
