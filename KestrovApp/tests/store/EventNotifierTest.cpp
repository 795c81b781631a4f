// One desktop notification per application lab event.
#include "CapturedMessages.h"
#include "QtPrinting.h"

#include "platform/InMemoryDesktopNotifier.h"
#include "store/EventNotifier.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

LabDanthEvent event(LabDanthSeverity severity, std::optional<QUuid> runID = std::nullopt)
{
    LabDanthEvent e;
    e.id = QUuid(u"6f1c2b9a-3d4e-4f50-9a1b-2c3d4e5f6a7b"_s);
    e.kind = LabDanthEventKind::anomalyNCCLHang;
    e.serverName = u"gpu-01"_s;
    e.runID = runID;
    e.severity = severity;
    e.title = u"ignored by the notification"_s;
    e.summary = u"py-spy parked in NCCL for 3 samples"_s;
    return e;
}

} // namespace

TEST(EventNotifier, TitleCarriesTheSeverityMarkKindAndServer)
{
    EXPECT_EQ(EventNotifier::request(event(LabDanthSeverity::info)).title, u"NCCL hang · gpu-01");
    EXPECT_EQ(EventNotifier::request(event(LabDanthSeverity::warning)).title, u"\u26A0\uFE0E NCCL hang · gpu-01"_s);
    EXPECT_EQ(EventNotifier::request(event(LabDanthSeverity::critical)).title, u"\U0001F6D1 NCCL hang · gpu-01"_s);
}

TEST(EventNotifier, RequestCarriesTheSummaryCategoryAndUserInfo)
{
    const QUuid run(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"_s);
    const NotificationRequest request = EventNotifier::request(event(LabDanthSeverity::critical, run));
    EXPECT_EQ(request.identifier, u"labdanth.6F1C2B9A-3D4E-4F50-9A1B-2C3D4E5F6A7B");
    EXPECT_EQ(request.body, u"py-spy parked in NCCL for 3 samples");
    EXPECT_EQ(request.sound, NotificationSound::defaultCriticalSound);
    EXPECT_EQ(request.categoryIdentifier, u"kestrov.lab-danth.training");
    EXPECT_EQ(request.userInfo,
              (QVariantMap{{u"eventID"_s, u"6F1C2B9A-3D4E-4F50-9A1B-2C3D4E5F6A7B"_s},
                           {u"kind"_s, u"anomalyNCCLHang"_s},
                           {u"serverName"_s, u"gpu-01"_s},
                           {u"runID"_s, u"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"_s},
                           {u"severity"_s, u"critical"_s}}));

    const NotificationRequest serverWide = EventNotifier::request(event(LabDanthSeverity::warning));
    EXPECT_EQ(serverWide.sound, NotificationSound::defaultSound);
    EXPECT_EQ(serverWide.userInfo.value(u"runID"_s), QString());
}

TEST(EventNotifier, PostsEveryEventWhileAuthorised)
{
    InMemoryDesktopNotifier desktop;
    EventNotifier notifier(desktop);
    notifier.handle(event(LabDanthSeverity::info));
    notifier.handle(event(LabDanthSeverity::critical));
    ASSERT_EQ(desktop.added().size(), 2);
    EXPECT_EQ(desktop.added()[1], EventNotifier::request(event(LabDanthSeverity::critical)));
    EXPECT_EQ(desktop.authorizationRequests(), 0);
}

TEST(EventNotifier, PostsNothingWhenDenied)
{
    InMemoryDesktopNotifier desktop;
    desktop.setAuthorizationStatus(NotificationAuthorization::denied);
    EventNotifier notifier(desktop);
    notifier.handle(event(LabDanthSeverity::critical));
    EXPECT_TRUE(desktop.added().isEmpty());
    EXPECT_EQ(desktop.authorizationRequests(), 0);
}

TEST(EventNotifier, AsksOnceAndDeliversWhenGranted)
{
    InMemoryDesktopNotifier desktop;
    desktop.setAuthorizationStatus(NotificationAuthorization::notDetermined);
    EventNotifier notifier(desktop);
    notifier.handle(event(LabDanthSeverity::warning));
    EXPECT_EQ(desktop.authorizationRequests(), 1);
    EXPECT_EQ(desktop.added().size(), 1);
}

TEST(EventNotifier, NeverAsksTwiceAndDropsEventsWhileUndetermined)
{
    InMemoryDesktopNotifier desktop;
    desktop.setAuthorizationStatus(NotificationAuthorization::notDetermined);
    desktop.setGrantsAuthorization(false);
    EventNotifier notifier(desktop);
    notifier.handle(event(LabDanthSeverity::warning));
    desktop.setAuthorizationStatus(NotificationAuthorization::notDetermined); // the user was never shown a prompt
    desktop.setGrantsAuthorization(true);
    notifier.handle(event(LabDanthSeverity::critical));
    EXPECT_EQ(desktop.authorizationRequests(), 1);
    EXPECT_TRUE(desktop.added().isEmpty());
}

TEST(EventNotifier, LogsAFailedAddWithItsReason)
{
    InMemoryDesktopNotifier desktop;
    desktop.setAddFailure(DesktopNotifierError{DesktopNotifierError::Kind::serviceFailed, u"quota"_s});
    const auto logged = [&desktop](NotificationAuthorization status) {
        desktop.setAuthorizationStatus(status);
        EventNotifier notifier(desktop);
        test::CapturedMessages log;
        notifier.handle(event(LabDanthSeverity::warning));
        return log.messages(QByteArrayLiteral("kestrov.notifications"));
    };

    const auto direct = logged(NotificationAuthorization::authorized);
    ASSERT_EQ(direct.size(), 1);
    EXPECT_EQ(direct[0].type, QtWarningMsg);
    EXPECT_EQ(direct[0].text,
              u"[EventNotifier] notify add failed: The notification service refused the notification: quota");
    const auto afterAsking = logged(NotificationAuthorization::notDetermined);
    ASSERT_EQ(afterAsking.size(), 1);
    EXPECT_TRUE(afterAsking[0].text.startsWith(u"[EventNotifier] notify add (post-auth) failed: "));
}
