// The tray's popover, off screen: toggled by "Open Menubar Status", its section buttons and footer, and the order
// in which a button writes the router and brings the main window forward.
#include "QtPrinting.h"
#include "insight/SnapshotFixture.h"
#include "shell/ShellWorld.h"

#include "platform/PopoverWindow.h"
#include "shell/AppDelegate.h"
#include "shell/ODShellView.h"
#include "shell/popover/MenuAlertBanner.h"
#include "shell/popover/MenuBarStatusView.h"
#include "shell/popover/MenuButton.h"
#include "shell/popover/MenuPopoverViews.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

class UiPopover : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One plain server and one that controls inference services, read when the window first shows.
        ServerConfig inference = test::ShellWorld::server(u"gpu-a"_s);
        inference.inferenceManagerPath = u"/opt/models"_s;
        world.writeServers({test::ShellWorld::server(u"gpu-b"_s), inference});
        TelemetryStoreParts parts = world.parts();
        parts.adminRoleHoldsForTests = true;
        world.application = std::make_unique<KestrovApp>(world.preferences, world.notifier, std::move(parts));
        delegate.emplace(world.app(), world.notifier, world.preferences, [] { return true; });
        delegate->launch({});
        world.app().mainWindow()->hide();
    }

    MenuButton* button(const char* name) const
    {
        return delegate->popoverContent()->findChild<MenuButton*>(QString::fromLatin1(name));
    }
    // Opens the popover and clicks one of its buttons.
    void click(const char* name)
    {
        if (!popover().isVisible())
            world.app().popoverAction().trigger();
        ASSERT_TRUE(popover().isVisible());
        ASSERT_NE(button(name), nullptr) << name;
        QTest::mouseClick(button(name), Qt::LeftButton);
    }
    PopoverWindow& popover() const { return *delegate->popover(); }
    bool windowShown() { return world.app().mainWindow()->isVisible(); }

    test::ShellWorld world;
    std::optional<AppDelegate> delegate;
};

TEST_F(UiPopover, OpenMenubarStatusTogglesThePopover)
{
    EXPECT_FALSE(popover().isVisible());
    world.app().popoverAction().trigger();
    EXPECT_TRUE(popover().isVisible());
    EXPECT_EQ(popover().width(), MenuBarStatusView::width + 2);
    world.app().popoverAction().trigger();
    EXPECT_FALSE(popover().isVisible());
    EXPECT_FALSE(windowShown()) << "toggling the popover leaves the main window alone";
}

// The program's commands from the open popover while the main window is hidden: each reaches its action, and only
// "Open Menubar Status" closes the popover.
struct PopoverCommand {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QAction& (KestrovApp::*action)();
    bool popoverStaysOpen;
};

class UiPopoverCommand : public UiPopover, public ::testing::WithParamInterface<PopoverCommand> { };

TEST_P(UiPopoverCommand, ReachesItsActionWithTheMainWindowHidden)
{
    const PopoverCommand& command = GetParam();
    world.app().popoverAction().trigger();
    ASSERT_TRUE(popover().isVisible());
    ASSERT_FALSE(windowShown());
    QSignalSpy triggered(&(world.app().*command.action)(), &QAction::triggered);
    QTest::keyClick(&popover(), command.key, command.modifiers);
    EXPECT_EQ(triggered.size(), 1);
    EXPECT_EQ(popover().isVisible(), command.popoverStaysOpen);
    EXPECT_FALSE(windowShown());
}

INSTANTIATE_TEST_SUITE_P(
    Keys,
    UiPopoverCommand,
    ::testing::Values(PopoverCommand{"CtrlShiftMClosesThePopover", Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier,
                                     &KestrovApp::popoverAction, false},
                      PopoverCommand{"CtrlQQuits", Qt::Key_Q, Qt::ControlModifier, &KestrovApp::quitAction, true},
                      PopoverCommand{"CtrlRRefreshes", Qt::Key_R, Qt::ControlModifier, &KestrovApp::refreshAction,
                                     true}),
    [](const ::testing::TestParamInfo<PopoverCommand>& info) { return info.param.name; });

TEST_F(UiPopover, OverviewWritesTheRouterBeforeItBringsTheWindowForward)
{
    world.app().router().setPendingSection(AppSection::usage);
    std::optional<bool> windowShownWhenWritten;
    QObject::connect(&world.app().router(), &AppRouter::pendingSectionChanged, [&] {
        if (!windowShownWhenWritten)
            windowShownWhenWritten = windowShown();
    });
    click("popoverOverview");
    EXPECT_EQ(windowShownWhenWritten, false);
    EXPECT_TRUE(windowShown());
    EXPECT_FALSE(popover().isVisible());
    // The shell applies the request and clears it.
    EXPECT_EQ(world.app().mainWindow()->shell()->section(), AppSection::dashboard);
}

TEST_F(UiPopover, OpenBringsTheWindowForwardAndLeavesAPendingSection)
{
    QSignalSpy written(&world.app().router(), &AppRouter::pendingSectionChanged);
    click("popoverOpen");
    EXPECT_TRUE(windowShown());
    EXPECT_FALSE(popover().isVisible());
    EXPECT_EQ(written.size(), 0);
}

TEST_F(UiPopover, QuitAsksTheApplicationToQuit)
{
    QSignalSpy quit(&world.app().quitAction(), &QAction::triggered);
    click("popoverQuit");
    EXPECT_EQ(quit.size(), 1);
    EXPECT_EQ(button("popoverQuit")->toolTip(),
              u"Quit ORIV Danth. The kestrov-agent daemons on the servers keep running."_s);
}

TEST_F(UiPopover, SectionButtonsShowForAnAdministratorWithAnInferenceServerOnly)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return world.app().store().configuredServers().size() == 2; }));
    world.app().popoverAction().trigger();
    EXPECT_TRUE(button("popoverOverview")->isVisible());
    EXPECT_FALSE(button("popoverControls")->isVisible()) << "a user never sees them";
    const int heightBefore = popover().height();

    world.app().store().setViewerRole(ViewerRole::admin);
    EXPECT_TRUE(button("popoverControls")->isVisible());
    EXPECT_TRUE(button("popoverAIDanth")->isVisible());
    // The open popover grows by the two rows.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return popover().height() == heightBefore + 2 * (MenuButton::controlHeight + 14);
    })) << popover().height()
        << " after " << heightBefore;
    QTest::mouseClick(button("popoverAIDanth"), Qt::LeftButton);
    EXPECT_TRUE(windowShown());
}

// In this build the inference page and its controls are not among the window's sections: their popover buttons open
// the window on the first section there is, the Dashboard (what the README says).
TEST_F(UiPopover, TheInferenceButtonsOpenTheWindowOnTheDashboard)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return world.app().store().configuredServers().size() == 2; }));
    world.app().store().setViewerRole(ViewerRole::admin);
    for (const char* name : {"popoverControls", "popoverAIDanth"}) {
        SCOPED_TRACE(name);
        if (world.app().mainWindow()) {
            world.app().mainWindow()->shell()->navigate(AppSection::jobs);
            ASSERT_EQ(world.app().mainWindow()->shell()->section(), AppSection::jobs);
        }
        if (!popover().isVisible())
            world.app().popoverAction().trigger();
        ASSERT_NE(button(name), nullptr);
        ASSERT_TRUE(button(name)->isVisibleTo(delegate->popoverContent()));
        button(name)->click();
        EXPECT_TRUE(windowShown());
        EXPECT_EQ(world.app().mainWindow()->shell()->section(), AppSection::dashboard);
    }
}

TEST_F(UiPopover, ABannerWithAPublicAddressShowsTheNetworkMapInTheWindow)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return world.app().store().configuredServers().size() == 2; }));
    world.app().popoverAction().trigger();
    world.app().store().refresh(false);
    world.answer(test::snapshotFixture(R"({"servers": [{"name": "gpu-a"}],
        "alerts": [{"title": "SSH burst against ana", "message": "from [203.0.113.7]!", "severity": "warning"}]})"));
    MenuAlertBanner* banner = delegate->popoverContent()->findChild<MenuAlertBanner*>();
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisible(); }));
    ASSERT_FALSE(windowShown());

    QTest::mouseClick(banner, Qt::LeftButton);
    EXPECT_TRUE(windowShown());
    EXPECT_FALSE(popover().isVisible());
    EXPECT_EQ(world.app().mainWindow()->shell()->section(), AppSection::connectionMap);
}

// Each button on its own router, with the program's answers logged: the router's request comes first, then the
// main window, then the popover closes.
TEST(UiMenuBarStatusView, ButtonsWriteTheRouterThenOpenTheWindowThenDismiss)
{
    test::ShellWorld world;
    TelemetryStoreParts parts = world.parts();
    parts.adminRoleHoldsForTests = true;
    world.application = std::make_unique<KestrovApp>(world.preferences, world.notifier, std::move(parts));
    world.app().store().setViewerRole(ViewerRole::admin);
    AppRouter router;
    QStringList log;
    QObject::connect(&router, &AppRouter::pendingSectionChanged,
                     [&] { log << u"section "_s + QString::number(int(*router.pendingSection())); });
    QObject::connect(&router, &AppRouter::pendingInboundTriageIPChanged,
                     [&] { log << u"triage "_s + router.pendingInboundTriageIP().value_or(u"-"_s); });
    MenuBarStatusView view(world.app().store(), router,
                           {.openMainWindow = [&] { log << u"open"_s; },
                            .dismiss = [&] { log << u"dismiss"_s; },
                            .quit = [&] { log << u"quit"_s; },
                            .openTerminal = [&](const ServerConfig&) { log << u"ssh"_s; }});
    view.show();
    const auto section = [](AppSection s) { return u"section "_s + QString::number(int(s)); };
    const struct {
        const char* button;
        QStringList expected;
    } cases[] = {
        {"popoverOverview", {section(AppSection::dashboard), u"open"_s, u"dismiss"_s}},
        {"popoverOpen", {u"open"_s, u"dismiss"_s}},
        {"popoverQuit", {u"quit"_s}},
    };
    for (const auto& c : cases) {
        log.clear();
        QTest::mouseClick(view.findChild<MenuButton*>(QString::fromLatin1(c.button)), Qt::LeftButton);
        EXPECT_EQ(log, c.expected) << c.button;
    }
    log.clear();
    view.triage(u"203.0.113.7"_s);
    EXPECT_EQ(log, (QStringList{section(AppSection::connectionMap), u"triage 203.0.113.7"_s, u"open"_s, u"dismiss"_s}));
}

} // namespace
