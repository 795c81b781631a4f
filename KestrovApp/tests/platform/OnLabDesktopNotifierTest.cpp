// Desktop notifications through a real D-Bus daemon and the test lab's stand-in notification server:
// the Notify calls the server receives, and the user's actions coming back with their userInfo.
#include "LabEnvironment.h"
#include "QtPrinting.h"
#include "support/AwaitResult.h"
#include "support/LabNotificationServer.h"

#include "json/UUIDText.h"
#include "platform/DBusDesktopNotifier.h"
#include "store/EventNotifier.h"
#include "store/LabDanthNotificationCategories.h"
#include "store/LabDanthNotifier.h"

#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

constexpr int waitMs = 10000;

LabEvent processEvent(const QString& id, const QDateTime& now)
{
    LabEvent e;
    e.id = id;
    e.timestamp = now;
    e.severity = AlertSeverity::critical;
    e.category = u"process_anomaly"_s;
    e.title = u"GPU memory high"_s;
    e.message = u"python <train.py> & friends use 79 GB"_s;
    e.serverName = u"gpu-01"_s;
    e.username = u"alice"_s;
    e.processPID = 4242;
    e.command = u"python train.py --batch 64"_s;
    return e;
}

NotificationRequest simpleRequest(const QString& identifier)
{
    NotificationRequest r;
    r.identifier = identifier;
    r.title = u"Training detected on gpu-01"_s;
    r.body = u"started"_s;
    r.categoryIdentifier = LabDanthNotificationCategories::training();
    r.userInfo = {{u"serverName"_s, u"gpu-01"_s}};
    return r;
}

class OnLabDesktopNotifier : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto address = test::LabEnvironment::current().value(u"KESTROV_LAB_DBUS_ADDRESS"_s);
        if (!address || !test::LabEnvironment::current().value(u"KESTROV_LAB_NOTIFICATION_SERVER"_s))
            GTEST_SKIP() << "test lab not available: KESTROV_LAB_NOTIFICATION_SERVER is not set (run testlab/up)";
        bus.emplace(*address);
        ASSERT_TRUE(bus->connection().isConnected());
        desktop.emplace(bus->connection(), u"ORIV Danth"_s);
        desktop->setCategories(LabDanthNotificationCategories::all());
    }

    // The id the server gave the last notification of this test.
    uint lastId() const { return bus->lastCall().value_or(QJsonObject{}).value(u"id"_s).toInt(); }

    std::optional<LabNotificationBus> bus;
    std::optional<DBusDesktopNotifier> desktop;
};

} // namespace

TEST_F(OnLabDesktopNotifier, AServerOnTheBusMeansAuthorised)
{
    EXPECT_EQ(awaitResult(desktop->authorizationStatus()), NotificationAuthorization::authorized);
    EXPECT_EQ(awaitResult(desktop->requestAuthorization()), true);
}

TEST_F(OnLabDesktopNotifier, ServerReceivesTheMappedLabEventNotification)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    LabDanthNotifier notifier(*desktop, [now] { return now; });
    notifier.publish({processEvent(u"lab-event:pressure-1"_s, now)}, ViewerRole::user, u"alice"_s, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bus->calls().isEmpty(); }, waitMs));

    const QJsonObject call = *bus->lastCall();
    EXPECT_EQ(call[u"appName"_s], u"ORIV Danth"_s);
    EXPECT_EQ(call[u"replacesId"_s], 0);
    EXPECT_EQ(call[u"summary"_s], u"Critical resource pressure on gpu-01"_s);
    // The stand-in declares body markup, so the server's own characters arrive escaped.
    EXPECT_EQ(call[u"body"_s],
              u"Critical - alice - PID 4242\npython &lt;train.py&gt; &amp; friends use 79 GB "
              u"Inspect: python train.py --batch 64"_s);
    EXPECT_EQ(call[u"actions"_s],
              (QJsonArray{u"default"_s, u""_s, u"kestrov.open"_s, u"Open ORIV Danth"_s, u"kestrov.copy-process"_s,
                          u"Copy PID Check"_s, u"kestrov.copy-ssh"_s, u"Copy SSH"_s}));
    EXPECT_EQ(call[u"hints"_s][u"urgency"_s], 2);
    EXPECT_EQ(call[u"hintTypes"_s][u"urgency"_s], u"y"_s);
    EXPECT_EQ(call[u"hints"_s][u"sound-name"_s], u"message-new-instant"_s);
    EXPECT_EQ(call[u"expireTimeout"_s], -1);
}

TEST_F(OnLabDesktopNotifier, AnActionComesBackWithTheStoredUserInfo)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    LabDanthNotifier notifier(*desktop, [now] { return now; });
    QSignalSpy responses(&*desktop, &DesktopNotifier::responseReceived);
    notifier.publish({processEvent(u"lab-event:pressure-2"_s, now)}, ViewerRole::user, u"alice"_s, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bus->calls().isEmpty(); }, waitMs));

    bus->invokeAction(lastId(), u"kestrov.copy-process"_s);
    ASSERT_TRUE(responses.wait(waitMs));
    const auto response = responses.takeFirst().at(0).value<NotificationResponse>();
    EXPECT_EQ(response.actionIdentifier, u"kestrov.copy-process");
    EXPECT_EQ(response.requestIdentifier, u"kestrov.lab-event:pressure-2");
    EXPECT_EQ(response.categoryIdentifier, u"kestrov.lab-danth.process");
    EXPECT_EQ(response.userInfo,
              (QVariantMap{{u"eventID"_s, u"lab-event:pressure-2"_s},
                           {u"serverName"_s, u"gpu-01"_s},
                           {u"category"_s, u"process_anomaly"_s},
                           {u"processPID"_s, qint64(4242)}}));

    bus->invokeAction(lastId(), u"default"_s);
    ASSERT_TRUE(responses.wait(waitMs));
    EXPECT_EQ(responses.takeFirst().at(0).value<NotificationResponse>().actionIdentifier,
              DesktopNotifier::defaultActionIdentifier());
}

TEST_F(OnLabDesktopNotifier, TheApplicationsOwnEventsArriveWithTheirUserInfo)
{
    EventNotifier notifier(*desktop);
    QSignalSpy responses(&*desktop, &DesktopNotifier::responseReceived);
    LabDanthEvent event;
    event.id = QUuid::createUuid();
    event.kind = LabDanthEventKind::anomalyOOM;
    event.serverName = u"gpu-01"_s;
    event.severity = LabDanthSeverity::critical;
    event.summary = u"CUDA out of memory in rank 0"_s;
    notifier.handle(event);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bus->calls().isEmpty(); }, waitMs));
    const QJsonObject call = *bus->lastCall();
    EXPECT_EQ(call[u"summary"_s], u"\U0001F6D1 OOM · gpu-01"_s);
    EXPECT_EQ(call[u"body"_s], u"CUDA out of memory in rank 0"_s);
    EXPECT_EQ(call[u"hints"_s][u"sound-name"_s], u"dialog-warning"_s);

    bus->invokeAction(lastId(), u"kestrov.copy-ssh"_s);
    ASSERT_TRUE(responses.wait(waitMs));
    const auto response = responses.takeFirst().at(0).value<NotificationResponse>();
    EXPECT_EQ(response.requestIdentifier, u"labdanth."_s + uuidText(event.id));
    EXPECT_EQ(response.userInfo.value(u"kind"_s), u"anomalyOOM"_s);
    EXPECT_EQ(response.userInfo.value(u"serverName"_s), u"gpu-01"_s);
}

// The server's answer to Notify and the user's action right after it both come in while the
// application is busy (here: in calls that do not return to the event loop). The action must still find
// its notification, however the two are queued for the application.
TEST_F(OnLabDesktopNotifier, AnActionThatComesWhileTheApplicationIsBusyIsNotLost)
{
    ASSERT_EQ(awaitResult(desktop->authorizationStatus()), NotificationAuthorization::authorized);
    QSignalSpy responses(&*desktop, &DesktopNotifier::responseReceived);
    for (int round = 0; round < 20; ++round) {
        const QString identifier = u"kestrov.busy-"_s + QString::number(round);
        const QFuture<NotificationAdd> added = desktop->add(simpleRequest(identifier));
        // Calls on the notifier's own connection: their answers come after the one to Notify.
        const QJsonArray calls = bus->calls();
        ASSERT_EQ(calls.size(), round + 1);
        bus->invokeAction(calls.last()[u"id"_s].toInt(), u"kestrov.open"_s);
        ASSERT_TRUE(responses.wait(waitMs)) << "round " << round;
        EXPECT_EQ(responses.takeFirst().at(0).value<NotificationResponse>().requestIdentifier, identifier);
        EXPECT_EQ(awaitResult(added), NotificationAdd());
    }
}

TEST_F(OnLabDesktopNotifier, ARepeatedRequestReplacesItsNotificationOnScreen)
{
    ASSERT_EQ(awaitResult(desktop->add(simpleRequest(u"kestrov.same"_s))), NotificationAdd());
    const uint first = lastId();
    ASSERT_EQ(awaitResult(desktop->add(simpleRequest(u"kestrov.same"_s))), NotificationAdd());
    EXPECT_EQ(bus->lastCall()->value(u"replacesId"_s).toInt(), int(first));
    EXPECT_EQ(lastId(), first);
}

TEST_F(OnLabDesktopNotifier, ClosedNotificationsAndOtherSendersAreIgnored)
{
    QSignalSpy responses(&*desktop, &DesktopNotifier::responseReceived);
    ASSERT_EQ(awaitResult(desktop->add(simpleRequest(u"kestrov.closed"_s))), NotificationAdd());
    const uint closed = lastId();
    ASSERT_EQ(awaitResult(desktop->add(simpleRequest(u"kestrov.open"_s))), NotificationAdd());
    const uint open = lastId();

    bus->close(closed);
    bus->invokeAction(closed, u"kestrov.copy-ssh"_s);
    // Another program on the bus cannot pose as the server.
    LabNotificationBus impostor(*test::LabEnvironment::current().value(u"KESTROV_LAB_DBUS_ADDRESS"_s));
    QDBusMessage forged = QDBusMessage::createSignal(u"/org/freedesktop/Notifications"_s,
                                                     u"org.freedesktop.Notifications"_s, u"ActionInvoked"_s);
    forged << open << u"kestrov.copy-ssh"_s;
    ASSERT_TRUE(impostor.connection().send(forged));
    // Signals arrive in order, so once this one is here the ones before have been handled.
    bus->invokeAction(open, u"kestrov.open"_s);
    ASSERT_TRUE(responses.wait(waitMs));
    QTest::qWait(200);
    ASSERT_EQ(responses.size(), 1);
    const auto response = responses.takeFirst().at(0).value<NotificationResponse>();
    EXPECT_EQ(response.requestIdentifier, u"kestrov.open");
    EXPECT_EQ(response.actionIdentifier, u"kestrov.open");
}

// On a bus of the test's own, where the notification server comes and goes as the test says.
class OnLabDesktopNotifierAlone : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto program = test::LabEnvironment::current().value(u"KESTROV_LAB_NOTIFICATION_SERVER"_s);
        if (!program)
            GTEST_SKIP() << "test lab not available: KESTROV_LAB_NOTIFICATION_SERVER is not set (run testlab/up)";
        privateBus.emplace(*program);
        ASSERT_FALSE(privateBus->address().isEmpty()) << "dbus-daemon did not start";
        bus.emplace(privateBus->address());
        desktop.emplace(bus->connection(), u"ORIV Danth"_s);
        desktop->setCategories(LabDanthNotificationCategories::all());
    }

    std::optional<PrivateNotificationBus> privateBus;
    std::optional<LabNotificationBus> bus;
    std::optional<DBusDesktopNotifier> desktop;
};

TEST_F(OnLabDesktopNotifierAlone, WithoutAServerNothingIsShownUnlessTheTrayTakesOver)
{
    EXPECT_EQ(awaitResult(desktop->authorizationStatus()), NotificationAuthorization::denied);
    EXPECT_EQ(awaitResult(desktop->requestAuthorization()), false);
    const auto refused = awaitResult(desktop->add(simpleRequest(u"kestrov.none"_s)));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(*refused, NotificationAdd(std::unexpected(DesktopNotifierError{})));

    QStringList shown;
    bool trayVisible = true;
    desktop->setTrayMessageFallback({[&] { return trayVisible; },
                                     [&](const QString& title, const QString& message, NotificationInterruptionLevel) {
                                         shown << title << message;
                                     }});
    NotificationRequest request = simpleRequest(u"kestrov.tray"_s);
    request.subtitle = u"Info - alice"_s;
    request.body = u"a <b> & c"_s;
    EXPECT_EQ(awaitResult(desktop->authorizationStatus()), NotificationAuthorization::authorized);
    EXPECT_EQ(awaitResult(desktop->add(request)), NotificationAdd());
    EXPECT_EQ(shown, (QStringList{u"Training detected on gpu-01"_s, u"Info - alice\na <b> & c"_s}));
    trayVisible = false;
    EXPECT_EQ(awaitResult(desktop->authorizationStatus()), NotificationAuthorization::denied);
}

TEST_F(OnLabDesktopNotifierAlone, FollowsTheServerThatComesAndGoes)
{
    EXPECT_EQ(awaitResult(desktop->authorizationStatus()), NotificationAuthorization::denied);

    // A server that shows neither buttons nor markup.
    ASSERT_TRUE(privateBus->startServer({u"body"_s}));
    EXPECT_EQ(awaitResult(desktop->authorizationStatus()), NotificationAuthorization::authorized);
    NotificationRequest request = simpleRequest(u"kestrov.plain"_s);
    request.body = u"a <b> & c"_s;
    ASSERT_EQ(awaitResult(desktop->add(request)), NotificationAdd());
    const QJsonObject call = *bus->lastCall();
    EXPECT_EQ(call[u"body"_s], u"a <b> & c"_s);
    EXPECT_EQ(call[u"actions"_s], QJsonArray());

    privateBus->stopServer();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return awaitResult(desktop->authorizationStatus()) == NotificationAuthorization::denied; }, waitMs));
}
