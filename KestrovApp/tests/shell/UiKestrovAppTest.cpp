// The application object: what exists before the window, the window's frame, the shortcuts and closing.
#include "shell/ShellWorld.h"

#include "shell/ODShellView.h"

#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

class UiKestrovApp : public ::testing::Test {
protected:
    MainWindow& open()
    {
        world.writeServers({test::ShellWorld::server(u"gpu-a"_s)});
        world.app().showMainWindow();
        MainWindow& window = *world.app().mainWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return window;
    }

    int collections() const { return int(world.pending.size()); }

    test::ShellWorld world;
};

TEST_F(UiKestrovApp, StoreAndRouterExistBeforeTheWindowWhichOpensAtItsSizes)
{
    EXPECT_EQ(world.app().mainWindow(), nullptr);
    EXPECT_EQ(world.app().store().configuredServers().size(), 0);
    MainWindow& window = open();
    EXPECT_EQ(window.windowTitle(), u"OrivDanth"_s);
    EXPECT_EQ(window.minimumSize(), QSize(1080, 700));
    const QSize frame = window.frameGeometry().size() - window.size();
    EXPECT_EQ(window.frameGeometry().size(),
              window.screen()->availableGeometry().size().expandedTo(QSize(1080, 700) + frame))
        << "a new window fills its screen with its frame, down to its minimum size";
    EXPECT_EQ(collections(), 1) << "showing the window started the refresh loop";
}

TEST_F(UiKestrovApp, CtrlRStartsOneMoreRefreshCoalescedWithOneInFlight)
{
    MainWindow& window = open();
    ASSERT_EQ(collections(), 1);
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(collections(), 1) << "nothing overlaps the refresh in flight";
    world.answer(AppSnapshot::empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return collections() == 2; }, 2000));
    world.answer(AppSnapshot::empty());
    QTest::qWait(100);
    EXPECT_EQ(collections(), 2) << "two presses during one refresh make one follow-up";

    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(collections(), 3);
    EXPECT_TRUE(world.app().store().isRefreshing());
}

TEST_F(UiKestrovApp, CtrlShiftMAsksForThePopover)
{
    MainWindow& window = open();
    QSignalSpy asked(&world.app(), &KestrovApp::popoverToggleRequested);
    QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(world.app().quitAction().shortcut(), QKeySequence(u"Ctrl+Q"_s));
}

TEST_F(UiKestrovApp, ClosingTheWindowKeepsTheProgramAndReopeningShowsTheSameWindow)
{
    MainWindow& window = open();
    ODShellView* shell = window.shell();
    shell->navigate(AppSection::alerts);
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
    window.close();
    QTest::qWait(50);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(quitting.count(), 0);

    world.app().showMainWindow();
    EXPECT_EQ(world.app().mainWindow(), &window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(shell->section(), AppSection::alerts);
    EXPECT_EQ(collections(), 1) << "the loop was started once";
}

} // namespace
