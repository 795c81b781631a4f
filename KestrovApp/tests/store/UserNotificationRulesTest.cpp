// The notification opt-ins in the user's settings.
#include "store/UserNotificationRules.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

struct SettingsFile {
    QTemporaryDir dir;
    QString path() const { return dir.filePath(u"settings.ini"_s); }
    QSettings open() const { return QSettings(path(), QSettings::IniFormat); }
};

} // namespace

TEST(UserNotificationRules, DefaultsWhenNothingIsStored)
{
    SettingsFile file;
    EXPECT_EQ(NotificationRulesSettings::load(file.open()), (UserNotificationRules{true, true, true, false}));
}

TEST(UserNotificationRules, SavedRulesLoadBackInAFreshSettingsObject)
{
    SettingsFile file;
    const UserNotificationRules rules{false, true, false, true};
    {
        QSettings settings = file.open();
        ASSERT_TRUE(NotificationRulesSettings::save(settings, rules));
    }
    EXPECT_EQ(NotificationRulesSettings::load(file.open()), rules);
    EXPECT_EQ(
        file.open().value(u"kestrov.userNotificationRules"_s).toByteArray(),
        R"({"collectionIssues":true,"notebookAndSchedulers":false,"resourcePressure":true,"trainingStarts":false})");
}

TEST(UserNotificationRules, UnreadableStoredDataGivesTheDefaultsNotAMixture)
{
    const char* stored[] = {
        R"({"trainingStarts":false,"resourcePressure":false,"notebookAndSchedulers":false})", // no collectionIssues
        R"({"trainingStarts":false,"resourcePressure":false,"notebookAndSchedulers":false,"collectionIssues":1})",
        R"([false,false,false,true])",
        "not json",
    };
    for (const char* data : stored) {
        SettingsFile file;
        file.open().setValue(u"kestrov.userNotificationRules"_s, QByteArray(data));
        EXPECT_EQ(NotificationRulesSettings::load(file.open()), UserNotificationRules{}) << data;
    }
}

TEST(UserNotificationRules, AFailedSaveSaysSo)
{
    // A settings file whose folder is a plain file cannot be written, whoever runs the test.
    QTemporaryDir dir;
    QFile blocker(dir.filePath(u"not-a-folder"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettings settings(dir.filePath(u"not-a-folder/settings.ini"_s), QSettings::IniFormat);
    EXPECT_FALSE(NotificationRulesSettings::save(settings, UserNotificationRules{}));
}
