// A notification request as the Notify call of a freedesktop notification server.
#include "QtPrinting.h"

#include "platform/FreedesktopNotify.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

NotificationRequest request()
{
    NotificationRequest r;
    r.identifier = u"kestrov.e1"_s;
    r.title = u"Zombie process on gpu-01"_s;
    r.subtitle = u"Warning - alice - PID 7"_s;
    r.body = u"defunct <python> & co Inspect: ps -fp 7"_s;
    r.categoryIdentifier = u"kestrov.lab-danth.process"_s;
    return r;
}

const QList<NotificationAction> actions{{u"kestrov.open"_s, u"Open ORIV Danth"_s},
                                        {u"kestrov.copy-process"_s, u"Copy PID Check"_s}};

} // namespace

TEST(FreedesktopNotify, EscapesTheBodyOnlyForServersThatReadMarkup)
{
    const QString plain = u"Warning - alice - PID 7\ndefunct <python> & co Inspect: ps -fp 7"_s;
    EXPECT_EQ(FreedesktopNotify::make(request(), actions, {u"body"_s}).body, plain);
    EXPECT_EQ(FreedesktopNotify::make(request(), actions, {u"body"_s, u"body-markup"_s}).body,
              u"Warning - alice - PID 7\ndefunct &lt;python&gt; &amp; co Inspect: ps -fp 7"_s);
    EXPECT_EQ(FreedesktopNotify::make(request(), actions, {}).summary, u"Zombie process on gpu-01");
}

TEST(FreedesktopNotify, SubtitleIsTheFirstLineOfTheBodyWhenThereIsOne)
{
    NotificationRequest r = request();
    r.subtitle.clear();
    EXPECT_EQ(FreedesktopNotify::plainBody(r), r.body);
    r = request();
    r.body.clear();
    EXPECT_EQ(FreedesktopNotify::plainBody(r), r.subtitle);
}

TEST(FreedesktopNotify, OffersTheCategoryActionsAfterTheClickToServersThatShowActions)
{
    EXPECT_EQ(FreedesktopNotify::make(request(), actions, {u"actions"_s}).actions,
              (QStringList{u"default"_s, u""_s, u"kestrov.open"_s, u"Open ORIV Danth"_s, u"kestrov.copy-process"_s,
                           u"Copy PID Check"_s}));
    EXPECT_EQ(FreedesktopNotify::make(request(), {}, {u"actions"_s}).actions, (QStringList{u"default"_s, u""_s}));
    EXPECT_TRUE(FreedesktopNotify::make(request(), actions, {u"body"_s}).actions.isEmpty());
}

TEST(FreedesktopNotify, UrgencyAndSoundFollowTheRequest)
{
    NotificationRequest r = request();
    FreedesktopNotify call = FreedesktopNotify::make(r, {}, {});
    EXPECT_EQ(call.hints.value(u"urgency"_s), QVariant::fromValue(uchar(1)));
    EXPECT_EQ(call.hints.value(u"sound-name"_s), u"message-new-instant"_s);
    r.interruptionLevel = NotificationInterruptionLevel::timeSensitive;
    r.sound = NotificationSound::defaultCriticalSound;
    call = FreedesktopNotify::make(r, {}, {});
    EXPECT_EQ(call.hints.value(u"urgency"_s), QVariant::fromValue(uchar(2)));
    EXPECT_EQ(call.hints.value(u"sound-name"_s), u"dialog-warning"_s);
    EXPECT_EQ(call.expireTimeout, -1);
    EXPECT_EQ(call.arguments().size(), 8);
}
