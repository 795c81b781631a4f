// A component's log lines: "[Name] text" in its area's category, texts unquoted, and nothing at all
// from a category that is turned off.
#include "log/Log.h"

#include "CapturedMessages.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

using namespace kestrov;
using kestrov::test::CapturedMessages;

TEST(LogComponent, WritesTheComponentInBracketsBeforeTheText)
{
    const CapturedMessages captured;
    const LogComponent log(logStore, "TelemetryStore");
    log.warning() << "The snapshot cache could not be read:" << QStringLiteral("disk full") << 3;
    const QList<CapturedMessages::Message> messages = captured.messages("kestrov.store");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].type, QtWarningMsg);
    EXPECT_EQ(messages[0].text, QStringLiteral("[TelemetryStore] The snapshot cache could not be read: disk full 3"));
}

TEST(LogComponent, ACategoryTurnedOffWritesNothing)
{
    const CapturedMessages captured;
    QLoggingCategory::setFilterRules(QStringLiteral("kestrov.platform.info=false"));
    const LogComponent log(logPlatform, "LaunchAtLogin");
    log.info() << "registered";
    log.warning() << "could not write the autostart entry";
    QLoggingCategory::setFilterRules(QString());
    const QList<CapturedMessages::Message> messages = captured.messages("kestrov.platform");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, QStringLiteral("[LaunchAtLogin] could not write the autostart entry"));
}
