// The desktop integration against real parts: a D-Bus daemon of the test's own with the test lab's stand-in
// notification server, the X clipboard read by xclip, and the real program started a second time. Needs an X
// display; CTest runs this suite under Xvfb (OnLabDesktopUnderX), with the program's path in KESTROV_APP.
#include "LabEnvironment.h"
#include "QtPrinting.h"
#include "shell/ShellWorld.h"
#include "support/AwaitResult.h"
#include "support/LabNotificationServer.h"

#include "platform/DBusApplicationService.h"
#include "platform/DBusDesktopNotifier.h"
#include "shell/AppDelegate.h"
#include "store/LabDanthNotificationCategories.h"

#include <QClipboard>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

constexpr int waitMs = 10000;

// Runs `program` to its end while this process keeps answering D-Bus and X (both wait on it).
struct Finished {
    int exitCode = -1;
    QString output;
};
std::optional<Finished> runToEnd(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, waitMs)) {
        process.kill();
        process.waitForFinished(1000);
        return std::nullopt;
    }
    return Finished{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                    QString::fromUtf8(process.readAll())};
}

class OnLabDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != u"xcb"_s)
            GTEST_SKIP() << "needs an X display: CTest runs this suite as OnLabDesktopUnderX";
        const auto server = LabEnvironment::current().value(u"KESTROV_LAB_NOTIFICATION_SERVER"_s);
        if (!server)
            GTEST_SKIP() << "test lab not available: KESTROV_LAB_NOTIFICATION_SERVER is not set (run testlab/up)";
        xclip = QStandardPaths::findExecutable(u"xclip"_s);
        if (xclip.isEmpty())
            GTEST_SKIP() << "xclip is not installed (scripts/setup installs it)";
        bus.emplace(*server);
        ASSERT_FALSE(bus->address().isEmpty()) << "the private D-Bus daemon did not start";
        ASSERT_TRUE(bus->startServer({u"actions"_s, u"body"_s}));
        lab.emplace(bus->address());
        notifier.emplace(lab->connection(), u"ORIV Danth"_s);
        app.emplace(world.preferences, *notifier, world.parts());
    }

    AppDelegate& delegate()
    {
        if (!m_delegate)
            m_delegate.emplace(*app, *notifier, world.preferences, [] { return true; });
        return *m_delegate;
    }

    // The program's one instance on the private bus, answered by the delegate.
    void serve()
    {
        service.emplace(lab->connection());
        ASSERT_EQ(awaitResult(service->claim()), ApplicationRole::primary);
        delegate().serve(*service);
    }

    // The real program started again, as a launcher or the desktop would, on the same bus and display.
    std::optional<Finished> startAgain(const QStringList& arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus->address());
        env.insert(u"HOME"_s, world.dir.path());
        env.insert(u"XDG_CONFIG_HOME"_s, world.dir.filePath(u"config"_s));
        env.insert(u"XDG_DATA_HOME"_s, world.dir.filePath(u"data"_s));
        return runToEnd(qEnvironmentVariable("KESTROV_APP"), arguments, env);
    }

    // The text on the X clipboard, as another program reads it.
    QString clipboard() const
    {
        const auto read
            = runToEnd(xclip, {u"-selection"_s, u"clipboard"_s, u"-o"_s}, QProcessEnvironment::systemEnvironment());
        return read ? read->output : u"<xclip did not end>"_s;
    }

    // Posts a lab notification with this userInfo; the id the server gave it.
    uint post(const QVariantMap& userInfo)
    {
        NotificationRequest request;
        request.identifier = u"lab-event:"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
        request.title = u"Zombie process on gpu 1"_s;
        request.categoryIdentifier = LabDanthNotificationCategories::process();
        request.userInfo = userInfo;
        const auto added = awaitResult(notifier->add(request));
        EXPECT_TRUE(added && *added);
        return uint(lab->lastCall().value_or(QJsonObject{}).value(u"id"_s).toInt());
    }

    MainWindow& window() { return *app->mainWindow(); }

    ShellWorld world;
    QString xclip;
    std::optional<PrivateNotificationBus> bus;
    std::optional<LabNotificationBus> lab;
    std::optional<DBusDesktopNotifier> notifier;
    std::optional<KestrovApp> app;
    std::optional<AppDelegate> m_delegate;
    std::optional<DBusApplicationService> service;
};

} // namespace

TEST_F(OnLabDesktop, CopyActionsFromTheServerPutTheExactTextsOnTheXClipboard)
{
    QGuiApplication::clipboard()->setText(u"before"_s);
    delegate().launch({});
    const uint id = post({{u"serverName"_s, u"gpu 1"_s}, {u"processPID"_s, 42}});
    ASSERT_NE(id, 0u);

    lab->invokeAction(id, LabDanthNotificationCategories::copyProcessAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text() != u"before"_s; }, waitMs));
    EXPECT_EQ(clipboard(), u"ssh 'gpu 1' 'ps -fp 42'"_s);

    lab->invokeAction(id, LabDanthNotificationCategories::copySSHAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text() == u"ssh 'gpu 1'"_s; }, waitMs));
    EXPECT_EQ(clipboard(), u"ssh 'gpu 1'"_s);
}

TEST_F(OnLabDesktop, OpenActionAndClickRaiseTheHiddenWindow)
{
    delegate().launch({});
    const uint id = post({{u"serverName"_s, u"gpu1"_s}});
    for (const QString& action : {LabDanthNotificationCategories::openAction(), u"default"_s}) {
        window().hide();
        lab->invokeAction(id, action);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window().isVisible(); }, waitMs)) << qPrintable(action);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window())) << qPrintable(action);
    }
}

TEST_F(OnLabDesktop, ASecondLaunchWithARunAddressSelectsThatRunAndExits)
{
    // With a server configured, the store's passes wait on collections this test never answers: a pass
    // over no servers would publish an empty snapshot every two seconds and drop the run's selection
    // again whenever the second start takes longer than that.
    world.writeServers({ShellWorld::server(u"gpu1"_s)});
    serve();
    delegate().launch({});
    window().hide();
    const QUuid run = QUuid::createUuid();
    const auto second = startAgain({u"orivdanth://run/"_s + run.toString(QUuid::WithoutBraces)});
    ASSERT_TRUE(second) << "the second start did not end";
    EXPECT_EQ(second->exitCode, 0) << qPrintable(second->output);
    EXPECT_EQ(app->store().selectedRunID(), run);
    EXPECT_TRUE(window().isVisible());
}

TEST_F(OnLabDesktop, StartHiddenHidesTheWindowAndASecondLaunchShowsIt)
{
    world.preferences.setMenubarOnlyAtStartup(true);
    serve();
    delegate().launch({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window().isVisible(); }, waitMs));
    const auto second = startAgain({});
    ASSERT_TRUE(second) << "the second start did not end";
    EXPECT_EQ(second->exitCode, 0) << qPrintable(second->output);
    EXPECT_TRUE(window().isVisible());
}

TEST_F(OnLabDesktop, TheApplicationInterfaceAnswersOnlyActivateAndOpen)
{
    serve();
    QDBusMessage call
        = QDBusMessage::createMethodCall(DBusApplicationService::applicationID(), u"/com/orvane/Kestrov"_s,
                                         u"org.freedesktop.Application"_s, u"ActivateAction"_s);
    call.setArguments({u"quit"_s, QVariantList(), QVariantMap()});
    // From a connection of its own, as another program calls.
    const QString name = u"caller-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDBusPendingCall reply = QDBusConnection::connectToBus(bus->address(), name).asyncCall(call);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reply.isFinished(); }, waitMs));
    QDBusConnection::disconnectFromBus(name);
    EXPECT_TRUE(reply.isError());
    EXPECT_EQ(reply.error().name().toStdString(), "org.freedesktop.DBus.Error.UnknownMethod");
    EXPECT_EQ(app->mainWindow(), nullptr) << "nothing was opened";
}

TEST_F(OnLabDesktop, ANewWindowFillsItsScreen)
{
    delegate().launch({});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    const QRect area = window().screen()->availableGeometry();
    ASSERT_GT(area.width(), 1080) << "the display is smaller than the window's minimum size";
    EXPECT_TRUE(QTest::qWaitFor([&] { return window().frameGeometry() == area; }, waitMs))
        << window().frameGeometry().width() << "x" << window().frameGeometry().height();
}
