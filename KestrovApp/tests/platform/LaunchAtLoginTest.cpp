// Launch at login over the real autostart entry: the value follows what the desktop's record says, and a change
// the desktop refuses is logged once and read back.
#include "CapturedMessages.h"
#include "QtPrinting.h"

#include "design/settings/Preferences.h"
#include "platform/LaunchAtLogin.h"
#include "platform/XdgAutostartEntry.h"
#include "support/ChildScripts.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

class LaunchAtLoginTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::writeScript(program, "exit 0")); }

    QTemporaryDir dir;
    Preferences preferences{dir.filePath(u"preferences.conf"_s)};
    const QString program = dir.filePath(u"kestrov"_s);
    XdgAutostartEntry entry{dir.filePath(u"config/autostart"_s), {program}};
};

TEST_F(LaunchAtLoginTest, SwitchingOnAndOffWritesAndRemovesTheEntry)
{
    LaunchAtLogin launch(entry, preferences);
    EXPECT_FALSE(launch.isEnabled());
    launch.setEnabled(true);
    EXPECT_TRUE(launch.isEnabled());
    EXPECT_TRUE(entry.isEnabled());
    launch.setEnabled(false);
    EXPECT_FALSE(entry.isEnabled());
}

TEST_F(LaunchAtLoginTest, AnEntryMadeElsewhereShowsAsEnabledWithoutWritingIt)
{
    ASSERT_TRUE(test::writeFile(entry.path(), XdgAutostartEntry::contents({u"/elsewhere/kestrov"_s})));
    LaunchAtLogin launch(entry, preferences);
    EXPECT_TRUE(launch.isEnabled());
    launch.setEnabled(true); // the value it has: nothing is written
    QFile file(entry.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Exec=/elsewhere/kestrov\n"));
}

TEST_F(LaunchAtLoginTest, ARefusedSwitchIsLoggedOnceAndReadBackAsOff)
{
    QFile blocker(dir.filePath(u"config"_s)); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LaunchAtLogin launch(entry, preferences);
    QSignalSpy changes(&launch, &LaunchAtLogin::enabledChanged);
    test::CapturedMessages messages;

    launch.setEnabled(true);
    EXPECT_TRUE(launch.isEnabled()) << "observers see the new value at once";
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    EXPECT_FALSE(launch.isEnabled());
    const auto lines = messages.messages("kestrov.platform");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().text.startsWith(u"[LaunchAtLogin] failed to update the login item:"_s))
        << qPrintable(lines.first().text);
    EXPECT_EQ(changes.size(), 2);
}

TEST_F(LaunchAtLoginTest, TheStartInTrayPreferenceIsOnlyCarried)
{
    preferences.setMenubarOnlyAtStartup(true);
    LaunchAtLogin launch(entry, preferences);
    EXPECT_TRUE(launch.menubarOnlyAtStartup());
    launch.setMenubarOnlyAtStartup(false);
    EXPECT_TRUE(preferences.menubarOnlyAtStartup()) << "the next launch reads the preference itself";
}

} // namespace
