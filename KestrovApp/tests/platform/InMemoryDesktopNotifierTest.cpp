// The in-memory notification centre answers as the user would.
#include "QtPrinting.h"

#include "platform/InMemoryDesktopNotifier.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

TEST(InMemoryDesktopNotifier, RespondsWithTheLatestRequestsUserInfo)
{
    InMemoryDesktopNotifier desktop;
    QSignalSpy responses(&desktop, &DesktopNotifier::responseReceived);
    NotificationRequest request{.identifier = u"kestrov.e1"_s, .categoryIdentifier = u"kestrov.lab-danth.process"_s};
    request.userInfo = {{u"processPID"_s, 1}};
    (void)desktop.add(request);
    request.userInfo = {{u"processPID"_s, 2}};
    (void)desktop.add(request);

    EXPECT_FALSE(desktop.respond(u"kestrov.other"_s, u"kestrov.open"_s));
    ASSERT_TRUE(desktop.respond(u"kestrov.e1"_s, u"kestrov.copy-process"_s));
    ASSERT_EQ(responses.size(), 1);
    EXPECT_EQ(responses[0][0].value<NotificationResponse>(),
              (NotificationResponse{u"kestrov.copy-process"_s, u"kestrov.e1"_s, u"kestrov.lab-danth.process"_s,
                                    QVariantMap{{u"processPID"_s, 2}}}));
}
