// The program's side of the desktop, off screen: notification actions, opened addresses, later starts and
// starting in the tray only.
#include "QtPrinting.h"
#include "shell/ShellWorld.h"

#include "shell/AppDelegate.h"
#include "store/LabDanthNotificationCategories.h"

#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

const QString run = u"8e0b9c1a-4f2d-4b8e-9a3c-1d2e3f405162"_s;

class UiAppDelegate : public ::testing::Test {
protected:
    void SetUp() override { QGuiApplication::clipboard()->setText(u"before"_s); }

    AppDelegate& delegate(bool trayAvailable = true)
    {
        if (!m_delegate)
            m_delegate = std::make_unique<AppDelegate>(world.app(), world.notifier, world.preferences,
                                                       [trayAvailable] { return trayAvailable; });
        return *m_delegate;
    }

    // A lab notification on screen whose userInfo is `userInfo`; the user picks `action` on it.
    void answer(const QVariantMap& userInfo, const QString& action)
    {
        NotificationRequest request;
        request.identifier = u"lab-event:1"_s;
        request.categoryIdentifier = LabDanthNotificationCategories::process();
        request.userInfo = userInfo;
        world.notifier.add(request);
        ASSERT_TRUE(world.notifier.respond(request.identifier, action));
        QCoreApplication::processEvents(); // the answer is queued
    }

    QString clipboard() const { return QGuiApplication::clipboard()->text(); }
    bool windowShown() { return world.app().mainWindow() && world.app().mainWindow()->isVisible(); }

    test::ShellWorld world;
    std::unique_ptr<AppDelegate> m_delegate;
};

TEST_F(UiAppDelegate, LaunchRegistersTheThreeCategoriesAndShowsTheWindow)
{
    delegate().launch({});
    EXPECT_EQ(world.notifier.categories(), LabDanthNotificationCategories::all());
    EXPECT_TRUE(windowShown());
}

TEST_F(UiAppDelegate, CopyActionsPutTheCommandOnTheClipboard)
{
    delegate().launch({});
    answer({{u"serverName"_s, u"gpu1"_s}, {u"processPID"_s, 42}}, LabDanthNotificationCategories::copyProcessAction());
    EXPECT_EQ(clipboard(), u"ssh gpu1 'ps -fp 42'"_s);
    answer({{u"serverName"_s, u"gpu box"_s}}, LabDanthNotificationCategories::copySSHAction());
    EXPECT_EQ(clipboard(), u"ssh 'gpu box'"_s);
}

TEST_F(UiAppDelegate, CopyActionsWithoutWhatTheyNeedLeaveTheClipboard)
{
    delegate().launch({});
    answer({{u"serverName"_s, u"  "_s}, {u"processPID"_s, 42}}, LabDanthNotificationCategories::copySSHAction());
    answer({{u"serverName"_s, u"gpu1"_s}}, LabDanthNotificationCategories::copyProcessAction());
    EXPECT_EQ(clipboard(), u"before"_s);
}

TEST_F(UiAppDelegate, OpenAndClickBringBackTheClosedWindowAndCopyNothing)
{
    delegate().launch({});
    MainWindow* window = world.app().mainWindow();
    for (const QString& action :
         {LabDanthNotificationCategories::openAction(), DesktopNotifier::defaultActionIdentifier()}) {
        window->close();
        answer({{u"serverName"_s, u"gpu1"_s}}, action);
        EXPECT_TRUE(window->isVisible()) << qPrintable(action);
        EXPECT_EQ(world.app().mainWindow(), window) << "the same window comes back";
    }
    EXPECT_EQ(clipboard(), u"before"_s);
}

TEST_F(UiAppDelegate, OpenActionOpensAWindowWhenThereIsNone)
{
    delegate(); // not launched: no window yet
    ASSERT_EQ(world.app().mainWindow(), nullptr);
    delegate().handleNotificationResponse({LabDanthNotificationCategories::openAction(), u"r"_s, {}, {}});
    EXPECT_TRUE(windowShown());
}

TEST_F(UiAppDelegate, RunAddressBringsTheWindowAndSelectsTheRun)
{
    delegate().openURL(u"ORIVDANTH://Run/"_s + run.toUpper());
    EXPECT_TRUE(windowShown()) << "with no window, the address opens one";
    EXPECT_EQ(world.app().store().selectedRunID(), QUuid::fromString(run));
}

TEST_F(UiAppDelegate, OtherAddressesOfTheSchemeOnlyBringTheWindow)
{
    delegate().launch({}); // the store has started and made its own first choice
    const QUuid before = QUuid::createUuid();
    world.app().store().setSelectedRunID(before);
    for (const QString& address : {u"orivdanth://run/not-a-uuid"_s, u"orivdanth://run"_s, u"orivdanth://alerts"_s}) {
        if (world.app().mainWindow())
            world.app().mainWindow()->close();
        delegate().openURL(address);
        EXPECT_TRUE(windowShown()) << qPrintable(address);
        EXPECT_EQ(world.app().store().selectedRunID(), before) << qPrintable(address);
    }
}

TEST_F(UiAppDelegate, AddressOfAnotherSchemeDoesNothingAtAll)
{
    delegate().openURL(u"https://run/"_s + run);
    EXPECT_EQ(world.app().mainWindow(), nullptr);
    EXPECT_EQ(world.app().store().selectedRunID(), std::nullopt);
}

TEST_F(UiAppDelegate, LaunchAddressesAreOpened)
{
    delegate().launch({u"orivdanth://run/"_s + run});
    EXPECT_EQ(world.app().store().selectedRunID(), QUuid::fromString(run));
}

TEST_F(UiAppDelegate, StartInTheTrayHidesTheWindowShortlyAfterAndReopenBringsItBack)
{
    world.preferences.setMenubarOnlyAtStartup(true);
    delegate().launch({});
    MainWindow* window = world.app().mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible()) << "hidden only after a moment";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 2000));
    delegate().reopen();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(world.app().mainWindow(), window);
}

TEST_F(UiAppDelegate, WithoutATrayTheWindowIsNeverHiddenAtStart)
{
    world.preferences.setMenubarOnlyAtStartup(true);
    delegate(false).launch({});
    QTest::qWait(500);
    EXPECT_TRUE(windowShown());
}

} // namespace
