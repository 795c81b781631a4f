#include "design/settings/Preferences.h"

#include "TestFiles.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

struct PreferencesFixture : ::testing::Test {
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("prefs.conf")); }
};

TEST_F(PreferencesFixture, ReduceMotionChangeEmitsItsSignalOnce)
{
    Preferences preferences(path());
    QSignalSpy reduceMotion(&preferences, &Preferences::reduceMotionChanged);
    QSignalSpy any(&preferences, &Preferences::valueChanged);
    QSignalSpy theme(&preferences, &Preferences::themeIDChanged);

    EXPECT_FALSE(preferences.reduceMotion());
    preferences.setReduceMotion(true);
    preferences.setReduceMotion(true); // no change, no signal
    ASSERT_EQ(reduceMotion.size(), 1);
    EXPECT_EQ(reduceMotion[0][0].toBool(), true);
    EXPECT_EQ(any.size(), 1);
    EXPECT_EQ(any[0][0].toString(), u"reduceMotion");
    EXPECT_EQ(theme.size(), 0);

    preferences.remove(QString::fromLatin1(PreferenceKey::reduceMotion));
    ASSERT_EQ(reduceMotion.size(), 2);
    EXPECT_EQ(reduceMotion[1][0].toBool(), false);
}

TEST_F(PreferencesFixture, ValuesSurviveAReopenAndReadTheSameAfterIt)
{
    {
        Preferences preferences(path());
        preferences.setReduceMotion(true);
        preferences.setThemeID(QStringLiteral("sunset"));
        preferences.setValue(QString::fromLatin1(PreferenceKey::emailAgentPort), 8765);
        EXPECT_TRUE(preferences.isSaving());
    }
    Preferences reopened(path());
    EXPECT_TRUE(reopened.reduceMotion());
    EXPECT_EQ(reopened.themeID(), u"sunset");
    EXPECT_EQ(reopened.value(QString::fromLatin1(PreferenceKey::emailAgentPort)).toInt(), 8765);
    // Keys with dots stay whole keys, not groups.
    EXPECT_TRUE(test::readAll(path()).contains("orivdanth.theme=sunset"));

    // What the file gave back as text counts as the same value as the typed one.
    QSignalSpy any(&reopened, &Preferences::valueChanged);
    reopened.setReduceMotion(true);
    reopened.setValue(QString::fromLatin1(PreferenceKey::emailAgentPort), 8765);
    EXPECT_EQ(any.size(), 0);
}

TEST_F(PreferencesFixture, TheFileIsReadableByItsOwnerOnly)
{
    Preferences preferences(path());
    preferences.setReduceMotion(true);
    EXPECT_EQ(QFile::permissions(path()) & test::groupOrOthers, QFile::Permissions());
    preferences.setThemeID(QStringLiteral("sunset"));
    EXPECT_EQ(QFile::permissions(path()) & test::groupOrOthers, QFile::Permissions());

    // A file left open to others is closed at the next change.
    ASSERT_TRUE(QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    preferences.setReduceMotion(false);
    EXPECT_EQ(QFile::permissions(path()) & test::groupOrOthers, QFile::Permissions());
}

TEST_F(PreferencesFixture, ADamagedFileIsNeverOverwritten)
{
    const QByteArray damaged("[General\norivdanth.theme=sunset\n");
    ASSERT_TRUE(test::writeFile(path(), damaged));
    {
        Preferences preferences(path());
        EXPECT_FALSE(preferences.isSaving());
        QSignalSpy reduceMotion(&preferences, &Preferences::reduceMotionChanged);
        preferences.setReduceMotion(true);
        // The change holds for this session and is announced ...
        EXPECT_TRUE(preferences.reduceMotion());
        EXPECT_EQ(reduceMotion.size(), 1);
        preferences.remove(QString::fromLatin1(PreferenceKey::reduceMotion));
        EXPECT_FALSE(preferences.reduceMotion());
        preferences.setReduceMotion(true);
    }
    // ... but the file stays as it was.
    EXPECT_EQ(test::readAll(path()), damaged);
}

TEST_F(PreferencesFixture, AFailedSaveSaysSo)
{
    const QString blocked = dir.filePath(QStringLiteral("file"));
    ASSERT_TRUE(test::writeFile(blocked, "not a folder"));
    Preferences preferences(blocked + QStringLiteral("/prefs.conf"));
    EXPECT_TRUE(preferences.isSaving());
    preferences.setReduceMotion(true);
    EXPECT_FALSE(preferences.isSaving());
    EXPECT_TRUE(preferences.reduceMotion());
}

TEST(Preferences, StandardFileLivesInTheUsersConfigurationFolder)
{
    QTemporaryDir config;
    test::ScopedEnvironmentVariable xdg("XDG_CONFIG_HOME", config.path().toUtf8());
    EXPECT_EQ(Preferences::standardPath(), config.filePath(QStringLiteral("com.orvane.Kestrov.conf")));
}

} // namespace
