// The tray item on a desktop bus: a stand-in StatusNotifierWatcher takes the item's registration, and calls over
// the bus from another connection, as a tray host makes them, toggle the popover. The desktop's choice of tray is
// made once per process, so the suite runs alone: CTest's UiTrayItemUnderX starts it under Xvfb on a session bus
// of its own (KESTROV_TRAY_TEST_BUS set).
#include "QtPrinting.h"
#include "TestPaths.h"
#include "shell/ShellWorld.h"

#include "platform/PopoverWindow.h"
#include "platform/StatusItem.h"
#include "shell/AppDelegate.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

constexpr int waitMs = 10000;

class UiTrayItem : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != u"xcb"_s || !qEnvironmentVariableIsSet("KESTROV_TRAY_TEST_BUS"))
            GTEST_SKIP() << "needs an X display and a session bus of its own: CTest runs it as UiTrayItemUnderX";
        // The watcher is a program of its own: Qt asks it with blocking calls while it sets the tray up.
        watcher.start(QStringLiteral(KESTROV_SOURCE_DIR "/KestrovApp/tests/support/sni-watcher.py"), {});
        ASSERT_TRUE(watcher.waitForReadyRead(waitMs)) << "the stand-in watcher did not start";
        ASSERT_EQ(watcher.readLine().trimmed(), "ready");
        host = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"tray-host"_s);
        ASSERT_TRUE(host.isConnected());
    }
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(u"tray-host"_s);
        watcher.terminate();
        watcher.waitForFinished(5000);
    }

    // The items registered with the watcher, asked over the bus.
    QStringList registeredItems()
    {
        QDBusMessage call
            = QDBusMessage::createMethodCall(u"org.kde.StatusNotifierWatcher"_s, u"/StatusNotifierWatcher"_s,
                                             u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
        call.setArguments({u"org.kde.StatusNotifierWatcher"_s, u"RegisteredStatusNotifierItems"_s});
        QDBusPendingCall pending = host.asyncCall(call);
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, waitMs) || pending.isError())
            return {};
        return qdbus_cast<QStringList>(pending.reply().arguments().value(0).value<QDBusVariant>().variant());
    }

    // Calls the item as the tray host does, from its own connection, and waits for the answer.
    QDBusMessage callItem(const QString& interface, const QString& method, const QVariantList& arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(item, u"/StatusNotifierItem"_s, interface, method);
        call.setArguments(arguments);
        QDBusPendingCall pending = host.asyncCall(call);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, waitMs)) << qPrintable(method);
        return pending.reply();
    }

    QProcess watcher;
    QDBusConnection host{QString()};
    QString item;
    test::ShellWorld world;
};

TEST_F(UiTrayItem, RegistersWithTheWatcherAndBothClicksTogglePopover)
{
    AppDelegate delegate(world.app(), world.notifier, world.preferences,
                         [] { return QSystemTrayIcon::isSystemTrayAvailable(); });
    delegate.launch({});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            item = registeredItems().value(0);
            return !item.isEmpty();
        },
        waitMs))
        << "the item never registered with the watcher";
    EXPECT_TRUE(QSystemTrayIcon::isSystemTrayAvailable()) << "a desktop with a watcher has a tray";

    // The tool tip carries the title the tray cannot show beside the icon.
    const QDBusMessage tip
        = callItem(u"org.freedesktop.DBus.Properties"_s, u"Get"_s, {u"org.kde.StatusNotifierItem"_s, u"ToolTip"_s});
    ASSERT_EQ(tip.type(), QDBusMessage::ReplyMessage) << qPrintable(tip.errorMessage());
    const QDBusArgument tooltip = tip.arguments().value(0).value<QDBusVariant>().variant().value<QDBusArgument>();
    QString iconName;
    QString title;
    QString text;
    tooltip.beginStructure();
    tooltip >> iconName;
    tooltip.beginArray();
    while (!tooltip.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray pixels;
        tooltip.beginStructure();
        tooltip >> width >> height >> pixels;
        tooltip.endStructure();
    }
    tooltip.endArray();
    tooltip >> title >> text;
    tooltip.endStructure();
    EXPECT_EQ(title + text, u"ORIV\nORIV Danth — click to open the live menu"_s);

    // Left click (Activate) opens it, a second one closes it; the right click (ContextMenu) does the same.
    PopoverWindow& popover = *delegate.popover();
    const struct {
        const char* method;
        bool visibleAfter;
    } clicks[] = {{"Activate", true}, {"Activate", false}, {"ContextMenu", true}, {"ContextMenu", false}};
    for (const auto& click : clicks) {
        QTest::qWait(350); // a click just after the popover closed is the one that closed it
        const QDBusMessage reply
            = callItem(u"org.kde.StatusNotifierItem"_s, QString::fromLatin1(click.method), {100, 10});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
        EXPECT_TRUE(QTest::qWaitFor([&] { return popover.isVisible() == click.visibleAfter; }, waitMs))
            << click.method << " should leave the popover " << (click.visibleAfter ? "open" : "closed");
    }
}

} // namespace
