// The servers' lab events as desktop notifications: filters, delivery memory and texts.
#include "QtPrinting.h"

#include "platform/InMemoryDesktopNotifier.h"
#include "store/LabDanthNotifier.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

LabEvent labEvent(const QString& id,
                  const QString& category = u"training_activity"_s,
                  AlertSeverity severity = AlertSeverity::info,
                  std::optional<QString> user = u"alice"_s)
{
    LabEvent e;
    e.id = id;
    e.timestamp = now.addSecs(-30);
    e.severity = severity;
    e.category = category;
    e.title = u"GPU memory high"_s;
    e.message = u"python train.py started"_s;
    e.serverName = u"gpu-01"_s;
    e.username = std::move(user);
    return e;
}

QList<LabEvent> numbered(int count, int from = 0)
{
    QList<LabEvent> events;
    for (int i = from; i < from + count; ++i)
        events.append(labEvent(u"event-%1"_s.arg(i)));
    return events;
}

QStringList deliveredIDs(const InMemoryDesktopNotifier& desktop)
{
    QStringList ids;
    for (const NotificationRequest& request : desktop.added())
        ids.append(request.userInfo.value(u"eventID"_s).toString());
    return ids;
}

QStringList ids(int count, int from = 0)
{
    QStringList out;
    for (int i = from; i < from + count; ++i)
        out.append(u"event-%1"_s.arg(i));
    return out;
}

struct Fixture {
    InMemoryDesktopNotifier desktop;
    LabDanthNotifier notifier{desktop, [] { return now; }};

    void publish(const QList<LabEvent>& events,
                 ViewerRole role = ViewerRole::user,
                 const QString& user = u"alice"_s,
                 const UserNotificationRules& rules = {})
    {
        notifier.publish(events, role, user, rules);
    }
};

} // namespace

TEST(LabDanthNotifierFilter, KeepsRecentAllowedOwnEventsInTheirOrder)
{
    struct Row {
        const char* what;
        LabEvent event;
        ViewerRole role;
        bool candidate;
    };
    auto at = [](LabEvent e, qint64 secondsFromNow) {
        e.timestamp = now.addSecs(secondsFromNow);
        return e;
    };
    auto withUser = [](LabEvent e, std::optional<QString> user) {
        e.username = std::move(user);
        return e;
    };
    const LabEvent base = labEvent(u"e"_s);
    const Row rows[] = {
        {"600 s old", at(base, -600), ViewerRole::user, true},
        {"601 s old", at(base, -601), ViewerRole::user, false},
        {"600 s ahead", at(base, 600), ViewerRole::user, true},
        {"601 s ahead", at(base, 601), ViewerRole::user, false},
        {"user in other case and blanks", withUser(base, u"  ALICE\n"_s), ViewerRole::user, true},
        {"another user", withUser(base, u"bob"_s), ViewerRole::user, false},
        {"no user", withUser(base, std::nullopt), ViewerRole::user, false},
        {"blank user", withUser(base, u"  "_s), ViewerRole::user, false},
        {"another user, as admin", withUser(base, u"bob"_s), ViewerRole::admin, true},
        {"no user, as admin", withUser(base, std::nullopt), ViewerRole::admin, true},
        {"info of an unnamed category", labEvent(u"e"_s, u"gpu"_s), ViewerRole::user, false},
        {"warning of an unnamed category", labEvent(u"e"_s, u"gpu"_s, AlertSeverity::warning), ViewerRole::user, true},
        {"info notebook activity", labEvent(u"e"_s, u"notebook_activity"_s), ViewerRole::user, true},
        {"info scheduler activity", labEvent(u"e"_s, u"scheduler_activity"_s), ViewerRole::user, true},
        {"info process event", labEvent(u"e"_s, u"process"_s), ViewerRole::user, false},
        {"critical process event", labEvent(u"e"_s, u"process"_s, AlertSeverity::critical), ViewerRole::user, true},
        {"collection warning, off by default", labEvent(u"e"_s, u"collection"_s, AlertSeverity::warning),
         ViewerRole::user, false},
    };
    Fixture f;
    for (const Row& row : rows) {
        const QList<LabEvent> kept = f.notifier.candidates({row.event}, row.role, u" Alice "_s, {});
        EXPECT_EQ(kept.size(), row.candidate ? 1 : 0) << row.what;
    }
}

TEST(LabDanthNotifierFilter, RulesGateEachCategory)
{
    struct Row {
        const char* category;
        AlertSeverity severity;
        UserNotificationRules rules;
        bool allowed;
    };
    const UserNotificationRules defaults;
    const UserNotificationRules none{false, false, false, false};
    const Row rows[] = {
        {"training_activity", AlertSeverity::info, defaults, true},
        {"training_activity", AlertSeverity::info, {false, true, true, true}, false},
        {"notebook_activity", AlertSeverity::info, {true, true, false, true}, false},
        {"scheduler_activity", AlertSeverity::warning, {true, true, true, false}, true},
        {"process_anomaly", AlertSeverity::info, defaults, true},
        {"zombie_process", AlertSeverity::critical, {true, false, true, true}, false},
        {"collection", AlertSeverity::critical, defaults, false},
        {"collection", AlertSeverity::info, {false, false, false, true}, true},
        {"gpu", AlertSeverity::info, defaults, false},
        {"gpu", AlertSeverity::warning, defaults, true},
        {"gpu", AlertSeverity::critical, none, false},
        {"Training_Activity", AlertSeverity::info, defaults, false}, // compared exactly: an unnamed category
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.rules.allows(labEvent(u"e"_s, QString::fromLatin1(row.category), row.severity)), row.allowed)
            << row.category << " severity " << static_cast<int>(row.severity);
    }
}

TEST(LabDanthNotifier, DeliversTheFirstEightNowAndTheRestOnTheNextRefresh)
{
    Fixture f;
    const QList<LabEvent> ten = numbered(10);
    f.publish(ten);
    EXPECT_EQ(deliveredIDs(f.desktop), ids(8));
    f.publish(ten);
    EXPECT_EQ(deliveredIDs(f.desktop), ids(10));
    f.publish(ten);
    EXPECT_EQ(f.desktop.added().size(), 10) << "each event notifies once";
}

TEST(LabDanthNotifier, EventsThatDoNotQualifyDoNotUseUpTheEightPlaces)
{
    Fixture f;
    QList<LabEvent> events = numbered(3);
    events.prepend(labEvent(u"bob-1"_s, u"training_activity"_s, AlertSeverity::info, u"bob"_s));
    events.prepend(labEvent(u"old"_s));
    events.first().timestamp = now.addSecs(-3600);
    f.publish(events);
    EXPECT_EQ(deliveredIDs(f.desktop), ids(3));
}

TEST(LabDanthNotifier, ForgetsTheOldestKeyAfterFiveHundred)
{
    Fixture f;
    for (int from = 0; from < 501; from += 8)
        f.publish(numbered(std::min(8, 501 - from), from));
    ASSERT_EQ(f.desktop.added().size(), 501);

    f.publish({labEvent(u"event-1"_s)});
    EXPECT_EQ(f.desktop.added().size(), 501) << "a key still remembered";
    f.publish({labEvent(u"event-0"_s)});
    EXPECT_EQ(f.desktop.added().size(), 502) << "the oldest key was forgotten, so its event notifies again";
}

TEST(LabDanthNotifier, RemembersPerRoleAndUser)
{
    Fixture f;
    const QList<LabEvent> one{labEvent(u"e1"_s)};
    f.publish(one, ViewerRole::user, u"alice"_s);
    f.publish(one, ViewerRole::user, u" ALICE "_s); // the same user
    f.publish(one, ViewerRole::admin, u"alice"_s);
    f.publish(one, ViewerRole::admin, u"someone"_s);
    EXPECT_EQ(f.desktop.added().size(), 2);
}

TEST(LabDanthNotifier, DeniedEventsStayRememberedAndAreNotOfferedAgain)
{
    Fixture f;
    f.desktop.setAuthorizationStatus(NotificationAuthorization::denied);
    f.publish(numbered(2));
    f.desktop.setAuthorizationStatus(NotificationAuthorization::authorized);
    f.publish(numbered(3));
    EXPECT_EQ(deliveredIDs(f.desktop), QStringList{u"event-2"_s});
}

TEST(LabDanthNotifier, AsksForPermissionOnceThenDropsWhatWaitsOnIt)
{
    Fixture f;
    f.desktop.setAuthorizationStatus(NotificationAuthorization::notDetermined);
    f.desktop.setGrantsAuthorization(true);
    f.publish(numbered(1));
    EXPECT_EQ(f.desktop.authorizationRequests(), 1);
    EXPECT_EQ(deliveredIDs(f.desktop), ids(1));

    Fixture undecided;
    undecided.desktop.setAuthorizationStatus(NotificationAuthorization::notDetermined);
    undecided.desktop.setGrantsAuthorization(false);
    undecided.publish(numbered(2));
    undecided.desktop.setAuthorizationStatus(NotificationAuthorization::notDetermined);
    undecided.publish(numbered(1, 2));
    EXPECT_EQ(undecided.desktop.authorizationRequests(), 1);
    EXPECT_TRUE(undecided.desktop.added().isEmpty());
}

TEST(LabDanthNotifier, AFailedAddIsNotRetried)
{
    Fixture f;
    f.desktop.setAddFailure(DesktopNotifierError{});
    f.publish(numbered(1));
    f.desktop.setAddFailure(std::nullopt);
    f.publish(numbered(1));
    EXPECT_TRUE(f.desktop.added().isEmpty());
}

TEST(LabDanthNotifierTexts, TitleByCategory)
{
    struct Row {
        const char* category;
        AlertSeverity severity;
        const char* title;
    };
    const Row rows[] = {
        {"training_activity", AlertSeverity::info, "Training detected on gpu-01"},
        {"notebook_activity", AlertSeverity::info, "Notebook activity on gpu-01"},
        {"scheduler_activity", AlertSeverity::info, "Scheduler activity on gpu-01"},
        {"process_anomaly", AlertSeverity::warning, "Warning resource pressure on gpu-01"},
        {"process", AlertSeverity::critical, "Critical resource pressure on gpu-01"},
        {"process", AlertSeverity::info, "Info resource pressure on gpu-01"},
        {"zombie_process", AlertSeverity::warning, "Zombie process on gpu-01"},
        {"collection", AlertSeverity::warning, "Telemetry collection issue on gpu-01"},
        {"gpu", AlertSeverity::warning, "GPU memory high on gpu-01"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(LabDanthNotifier::nativeNotificationTitle(
                      labEvent(u"e"_s, QString::fromLatin1(row.category), row.severity)),
                  QString::fromLatin1(row.title));
    }
}

TEST(LabDanthNotifierTexts, SubtitleJoinsSeverityUserAndProcess)
{
    LabEvent e = labEvent(u"e"_s, u"process"_s, AlertSeverity::warning);
    EXPECT_EQ(LabDanthNotifier::nativeNotificationSubtitle(e), u"Warning - alice");
    e.processPID = 4242;
    EXPECT_EQ(LabDanthNotifier::nativeNotificationSubtitle(e), u"Warning - alice - PID 4242");
    e.username.reset();
    EXPECT_EQ(LabDanthNotifier::nativeNotificationSubtitle(e), u"Warning - PID 4242");
}

TEST(LabDanthNotifierTexts, BodyFlattensCutsAndLabelsTheCommand)
{
    struct Row {
        const char* what;
        const char* category;
        QString message;
        std::optional<QString> command;
        QString body;
    };
    const QString m130 = QString(130, u'm');
    const QString m131 = QString(131, u'm');
    const QString c96 = QString(96, u'c');
    const QString c97 = QString(97, u'c');
    // An accented letter written as letter and combining accent is one character of two code points.
    const QString accented = u"e\u0301"_s.repeated(131);
    const Row rows[] = {
        {"plain", "gpu", u"GPU 0 at 97%"_s, std::nullopt, u"GPU 0 at 97%"_s},
        {"flattened", "gpu", u"\tline one\nline two\t\n"_s, std::nullopt, u"line one line two"_s},
        {"130 characters stay", "gpu", m130, std::nullopt, m130},
        {"131 characters are cut", "gpu", m131, std::nullopt, QString(127, u'm') + u"..."_s},
        {"cut by characters", "gpu", accented, std::nullopt, u"e\u0301"_s.repeated(127) + u"..."_s},
        {"training command", "training_activity", u"started"_s, u"python\ttrain.py"_s,
         u"started Live command: python train.py"_s},
        {"process command", "zombie_process", u"defunct"_s, u"ps -fp 7"_s, u"defunct Inspect: ps -fp 7"_s},
        {"other command", "collection", u"failed"_s, u"nvidia-smi"_s, u"failed Command: nvidia-smi"_s},
        {"96-character command stays", "gpu", u"m"_s, c96, u"m Command: "_s + c96},
        {"97-character command is cut", "gpu", u"m"_s, c97, u"m Command: "_s + QString(93, u'c') + u"..."_s},
        {"blank command", "training_activity", u"started"_s, u"  \n "_s, u"started"_s},
    };
    for (const Row& row : rows) {
        LabEvent e = labEvent(u"e"_s, QString::fromLatin1(row.category));
        e.message = row.message;
        e.command = row.command;
        EXPECT_EQ(LabDanthNotifier::nativeNotificationBody(e), row.body) << row.what;
    }
}

TEST(LabDanthNotifierTexts, CategoryAndSummaryArgument)
{
    const struct {
        const char* category;
        const char* identifier;
    } rows[] = {
        {"training_activity", "kestrov.lab-danth.training"},
        {"notebook_activity", "kestrov.lab-danth.training"},
        {"scheduler_activity", "kestrov.lab-danth.training"},
        {"process_anomaly", "kestrov.lab-danth.process"},
        {"process", "kestrov.lab-danth.process"},
        {"zombie_process", "kestrov.lab-danth.process"},
        {"collection", "kestrov.lab-danth.general"},
        {"gpu", "kestrov.lab-danth.general"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(
            LabDanthNotifier::nativeNotificationCategoryIdentifier(labEvent(u"e"_s, QString::fromLatin1(row.category))),
            QString::fromLatin1(row.identifier));
    }
    EXPECT_EQ(LabDanthNotifier::nativeNotificationSummaryArgument(
                  labEvent(u"e"_s, u"gpu"_s, AlertSeverity::info, u" alice\n"_s)),
              u"alice");
    EXPECT_EQ(
        LabDanthNotifier::nativeNotificationSummaryArgument(labEvent(u"e"_s, u"gpu"_s, AlertSeverity::info, u"  "_s)),
        u"gpu-01");
}

TEST(LabDanthNotifier, DeliversTheFullRequest)
{
    Fixture f;
    LabEvent e = labEvent(u"lab-event:42"_s, u"process_anomaly"_s, AlertSeverity::critical);
    e.processPID = 4242;
    f.publish({e});
    ASSERT_EQ(f.desktop.added().size(), 1);
    const NotificationRequest& request = f.desktop.added().first();
    EXPECT_EQ(request.identifier, u"kestrov.lab-event:42");
    EXPECT_EQ(request.title, u"Critical resource pressure on gpu-01");
    EXPECT_EQ(request.subtitle, u"Critical - alice - PID 4242");
    EXPECT_EQ(request.body, u"python train.py started");
    EXPECT_EQ(request.sound, NotificationSound::defaultSound);
    EXPECT_EQ(request.categoryIdentifier, u"kestrov.lab-danth.process");
    EXPECT_EQ(request.threadIdentifier, u"kestrov.lab-danth.gpu-01.process_anomaly");
    EXPECT_EQ(request.summaryArgument, u"alice");
    EXPECT_EQ(request.summaryArgumentCount, 1);
    EXPECT_EQ(request.targetContentIdentifier, u"kestrov.lab-danth.lab-event:42");
    EXPECT_EQ(request.interruptionLevel, NotificationInterruptionLevel::timeSensitive);
    EXPECT_EQ(request.userInfo,
              (QVariantMap{{u"eventID"_s, u"lab-event:42"_s},
                           {u"serverName"_s, u"gpu-01"_s},
                           {u"category"_s, u"process_anomaly"_s},
                           {u"processPID"_s, qint64(4242)}}));

    e.severity = AlertSeverity::warning;
    e.processPID.reset();
    const NotificationRequest warning = LabDanthNotifier::request(e);
    EXPECT_EQ(warning.interruptionLevel, NotificationInterruptionLevel::active);
    EXPECT_FALSE(warning.userInfo.contains(u"processPID"_s));
}
