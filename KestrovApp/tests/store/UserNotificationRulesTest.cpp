// The notification opt-ins in the user's preferences.
#include "QtPrinting.h"

#include "design/settings/Preferences.h"
#include "store/UserNotificationRules.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

const QString key = QString::fromLatin1(PreferenceKey::userNotificationRules);

struct PreferencesFile {
    QTemporaryDir dir;
    QString path() const { return dir.filePath(u"preferences.conf"_s); }
};

} // namespace

TEST(UserNotificationRules, DefaultsWhenNothingIsStored)
{
    PreferencesFile file;
    EXPECT_EQ(NotificationRulesSettings::load(Preferences(file.path())),
              (UserNotificationRules{true, true, true, false}));
}

TEST(UserNotificationRules, SavedRulesLoadBackInAFreshPreferencesObject)
{
    PreferencesFile file;
    const UserNotificationRules rules{false, true, false, true};
    {
        Preferences preferences(file.path());
        ASSERT_TRUE(NotificationRulesSettings::save(preferences, rules));
    }
    const Preferences reread(file.path());
    EXPECT_EQ(NotificationRulesSettings::load(reread), rules);
    EXPECT_EQ(
        reread.value(key).toByteArray(),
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
        PreferencesFile file;
        Preferences preferences(file.path());
        preferences.setValue(key, QByteArray(data));
        EXPECT_EQ(NotificationRulesSettings::load(preferences), UserNotificationRules{}) << data;
    }
}

TEST(UserNotificationRules, AFailedSaveSaysSo)
{
    // A preferences file whose folder is a plain file cannot be written, whoever runs the test.
    QTemporaryDir dir;
    QFile blocker(dir.filePath(u"not-a-folder"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Preferences preferences(dir.filePath(u"not-a-folder/preferences.conf"_s));
    const UserNotificationRules rules{false, false, false, true};
    EXPECT_FALSE(NotificationRulesSettings::save(preferences, rules));
    EXPECT_EQ(NotificationRulesSettings::load(preferences), rules) << "kept for this session";
}
