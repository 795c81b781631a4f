// The settings screen as the content switch builds it, in a temporary home and configuration folder: every control
// writes its own key at once, the `claude` tool is looked for on every show, launch at login follows the desktop's
// autostart entry, and the OpenRouter key goes to the secret store only.
#include "CapturedMessages.h"
#include "QtPrinting.h"
#include "ScopedEnvironmentVariable.h"

#include "copilot/ODChatSearchPaths.h"
#include "design/controls/ODField.h"
#include "design/controls/ODSegments.h"
#include "design/controls/ODSwitch.h"
#include "design/controls/ODThemePicker.h"
#include "design/controls/ODToggleRow.h"
#include "design/tokens/ThemeStore.h"
#include "mail/LabDanthMailConfig.h"
#include "platform/LaunchAtLogin.h"
#include "platform/XdgAutostartEntry.h"
#include "screens/admin/ODSettingsModule.h"
#include "screens/admin/OpenRouterKeySetting.h"
#include "screens/sheet/ElidedLabel.h"
#include "shell/ShellWorld.h"
#include "store/UserNotificationRules.h"
#include "support/AwaitResult.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;

class UiSettingsScreen : public ::testing::Test {
protected:
    UiSettingsScreen() { world.writeServers({test::ShellWorld::server(u"node1"_s)}); }

    void build()
    {
        screen = std::make_unique<ODSettingsModule>(
            ODScreenServices{store(), world.preferences, [](AppSection) {}, {}, {&launch, world.secrets}});
        screen->resize(1100, 1200);
    }

    TelemetryStore& store() { return world.app().store(); }

    template <typename T>
    T* find(const QString& name) const
    {
        T* found = screen->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << qPrintable(name);
        return found;
    }
    QString cliText() const { return find<ElidedLabel>(u"settings-cli-path"_s)->fullText(); }
    QString modelHint() const { return find<QLabel>(u"settings-model-hint"_s)->text(); }

    std::optional<QByteArray> storedKey()
    {
        const OpenRouterKeySetting::Item item = OpenRouterKeySetting::lookupItem();
        const std::optional<SecretRead> read = test::awaitResult(world.secrets->read(item.service, item.account));
        return read && *read ? **read : std::optional<QByteArray>();
    }
    QByteArray preferencesFile() const
    {
        QFile file(world.preferences.path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void makeFile(const QString& path, QFile::Permissions permissions)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        ASSERT_TRUE(file.setPermissions(permissions));
    }

    QTemporaryDir home;
    test::ScopedEnvironmentVariable homeVariable{"HOME", home.path().toUtf8()};
    test::ScopedEnvironmentVariable configVariable{"XDG_CONFIG_HOME", home.filePath(u"config"_s).toUtf8()};
    test::ShellWorld world;
    XdgAutostartEntry entry = XdgAutostartEntry::forThisProgram();
    LaunchAtLogin launch{entry, world.preferences};
    std::unique_ptr<ODSettingsModule> screen;
};

TEST_F(UiSettingsScreen, DemoWritesTheModeAndStartsOneRefresh)
{
    build();
    auto* mode = find<ODSegments>(u"settings-mode"_s);
    EXPECT_EQ(mode->selection(), u"ssh"_s) << "every start is in SSH mode";
    const qsizetype before = world.pending.size();

    mode->segments().at(0)->click();

    EXPECT_EQ(world.preferences.value(u"kestrov.telemetryMode"_s), u"demo"_s);
    EXPECT_EQ(store().mode(), TelemetryMode::demo);
    EXPECT_TRUE(QTest::qWaitFor([&] { return world.pending.size() > before; }, 2000));
    QCoreApplication::processEvents();
    EXPECT_EQ(world.pending.size(), before + 1) << "one collection started";
    EXPECT_EQ(mode->selection(), u"demo"_s);
    EXPECT_EQ(find<QLabel>(u"settings-scope"_s)->text(), u"my processes and runs"_s);

    mode->segments().at(0)->click();
    EXPECT_EQ(world.pending.size(), before + 1) << "the mode in force again starts nothing";
}

TEST_F(UiSettingsScreen, EachSwitchWritesItsOwnKey)
{
    build();
    using Read = std::function<bool(const Preferences&)>;
    const auto rule = [](bool UserNotificationRules::*field) {
        return Read([field](const Preferences& p) { return NotificationRulesSettings::load(p).*field; });
    };
    const struct {
        QString row;
        Read read;
    } cases[] = {
        {u"settings-rule-0"_s, rule(&UserNotificationRules::trainingStarts)},
        {u"settings-rule-1"_s, rule(&UserNotificationRules::resourcePressure)},
        {u"settings-rule-2"_s, rule(&UserNotificationRules::notebookAndSchedulers)},
        {u"settings-rule-3"_s, rule(&UserNotificationRules::collectionIssues)},
        {u"settings-reduce-motion"_s, [](const Preferences& p) { return p.reduceMotion(); }},
        {u"settings-menubar-only"_s, [](const Preferences& p) { return p.menubarOnlyAtStartup(); }},
    };
    for (const auto& c : cases) {
        auto* row = find<ODToggleRow>(c.row);
        const bool before = c.read(world.preferences);
        EXPECT_EQ(row->isOn(), before) << qPrintable(c.row);
        row->switchControl()->click();
        EXPECT_EQ(c.read(world.preferences), !before) << qPrintable(c.row);
        EXPECT_EQ(row->isOn(), !before) << qPrintable(c.row);
    }
    EXPECT_EQ(store().userNotificationRules(), NotificationRulesSettings::load(world.preferences));

    // A change made elsewhere moves the switch.
    world.preferences.setReduceMotion(true);
    EXPECT_TRUE(find<ODToggleRow>(u"settings-reduce-motion"_s)->isOn());
}

// Lab mail's recipients are set in Settings too: the field shows what the mailer will read and every edit is stored
// at once under the lab story form's preference, as that form stores it.
TEST_F(UiSettingsScreen, TheNotificationsCardEditsTheLabMailRecipients)
{
    const struct {
        const char* name;
        std::optional<QString> stored;
        QString typed;
        QStringList mailed;
    } cases[] = {
        {"nothing stored",
         std::nullopt,
         u"ana@lab.example, bo@lab.example"_s,
         {u"ana@lab.example"_s, u"bo@lab.example"_s}},
        {"an address stored", u"old@lab.example"_s, u" cy@lab.example ,, "_s, {u"cy@lab.example"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = QLatin1StringView(PreferenceKey::emailRecipients);
        if (c.stored)
            world.preferences.setValue(key, *c.stored);
        else
            world.preferences.remove(key);
        build();
        auto* field = find<ODField>(u"settings-mail-recipients"_s);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), c.stored.value_or(LabDanthMailConfig::builtInRecipients().join(u", "_s)));
        field->editor()->selectAll();
        QTest::keyClicks(field->editor(), c.typed);
        EXPECT_EQ(world.preferences.value(key).toString(), c.typed);
        EXPECT_EQ(LabDanthMailConfig::read(world.preferences, {}).recipients, c.mailed);
    }
    // A change made elsewhere (the lab story's form) shows here.
    world.preferences.setValue(QLatin1StringView(PreferenceKey::emailRecipients), u"dee@lab.example"_s);
    EXPECT_EQ(find<ODField>(u"settings-mail-recipients"_s)->text(), u"dee@lab.example"_s);
}

// A list that is no list of addresses (a line break pasted in, a name cut at its comma) is refused where it is
// typed: the message says why, the box turns red, and the mailer keeps the last good list. Fixing it clears both.
TEST_F(UiSettingsScreen, RecipientsThatAreNoAddressesAreRefusedWithAMessage)
{
    const QString key = QLatin1StringView(PreferenceKey::emailRecipients);
    world.preferences.setValue(key, u"ana@lab.example"_s);
    build();
    auto* field = find<ODField>(u"settings-mail-recipients"_s);
    auto* error = find<QLabel>(u"settings-mail-recipients-error"_s);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isHidden());

    const struct {
        const char* name;
        QString pasted;
        QString fault;
    } refused[] = {
        {"line feed", u"bo@lab.example\nBcc: eve@evil.example"_s, u"control character (U+000A)"_s},
        {"carriage return", u"bo@lab.example\r"_s, u"control character (U+000D)"_s},
        {"nul", u"bo@lab.example\u0000"_s, u"control character (U+0000)"_s},
        {"name cut at its comma", u"Doe, Ana <ana@example.org>"_s, u"\u201CDoe\u201D is not a mail address"_s},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        field->editor()->selectAll();
        field->editor()->insert(c.pasted);
        EXPECT_EQ(field->text(), c.pasted);
        EXPECT_FALSE(error->isHidden());
        EXPECT_TRUE(error->text().contains(c.fault)) << qPrintable(error->text());
        EXPECT_TRUE(field->isInvalid());
        EXPECT_EQ(world.preferences.value(key).toString(), u"ana@lab.example"_s);
        EXPECT_EQ(LabDanthMailConfig::read(world.preferences, {}).recipients, QStringList{u"ana@lab.example"_s});
    }

    field->editor()->selectAll();
    field->editor()->insert(u"\"Doe, Ana\" <ana@example.org>, bo@lab.example"_s);
    EXPECT_TRUE(error->isHidden());
    EXPECT_FALSE(field->isInvalid());
    EXPECT_EQ(LabDanthMailConfig::read(world.preferences, {}).recipients,
              (QStringList{u"ana@example.org"_s, u"bo@lab.example"_s}));
}

TEST_F(UiSettingsScreen, AnUnknownStoredModelShowsSonnetAndStaysUntilAPick)
{
    world.preferences.setValue(u"copilotModel"_s, u"xyz"_s);
    build();
    auto* model = find<ODSegments>(u"settings-model"_s);
    EXPECT_EQ(model->selection(), u"sonnet"_s);
    EXPECT_EQ(modelHint(), u"the default for diagnosis"_s);
    EXPECT_EQ(world.preferences.value(u"copilotModel"_s), u"xyz"_s);

    model->segments().at(2)->click();
    EXPECT_EQ(world.preferences.value(u"copilotModel"_s), u"haiku"_s);
    EXPECT_EQ(modelHint(), u"fastest, cheapest · untested here on multi-signal questions"_s);
    model->segments().at(0)->click();
    EXPECT_EQ(world.preferences.value(u"copilotModel"_s), u"sonnet"_s);
}

TEST_F(UiSettingsScreen, ClaudeIsLookedForOnEveryShowFirstExecutableFirst)
{
    const QString inHome = ODChatCLI::searchPaths(QDir::homePath()).first();
    ASSERT_TRUE(inHome.startsWith(home.path())) << qPrintable(inHome);
    const QString later = home.filePath(u"opt/bin/claude"_s);
    build();
    screen->setClaudeCandidates([&] { return QStringList{inHome, later}; });
    EXPECT_EQ(cliText(), u"claude not found"_s) << "nothing is looked for before the first show";

    screen->show();
    EXPECT_EQ(cliText(), u"claude not found"_s);
    EXPECT_EQ(screen->copilotBinary(), std::nullopt);

    const QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    makeFile(later, executable);
    makeFile(inHome, QFile::ReadOwner | QFile::WriteOwner);
    screen->hide();
    screen->show();
    EXPECT_EQ(cliText(), later) << "the home's copy is not executable";

    ASSERT_TRUE(QFile::setPermissions(inHome, executable));
    EXPECT_EQ(cliText(), later) << "no look while the screen stays shown";
    screen->hide();
    screen->show();
    EXPECT_EQ(cliText(), inHome) << "the first candidate wins";
    EXPECT_EQ(screen->copilotBinary(), inHome);
}

TEST_F(UiSettingsScreen, TheAutostartEntryComesAndGoesWithTheSwitch)
{
    build();
    auto* row = find<ODToggleRow>(u"settings-launch-at-login"_s);
    const QString file = home.filePath(u"config/autostart/com.orvane.Kestrov.desktop"_s);
    ASSERT_EQ(entry.path(), file);
    EXPECT_FALSE(row->isOn());

    row->switchControl()->click();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(launch.isEnabled());

    row->switchControl()->click();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(launch.isEnabled());
}

TEST_F(UiSettingsScreen, AnAutostartFolderThatCannotBeMadeTurnsTheSwitchBackOff)
{
    QDir().mkpath(home.filePath(u"config"_s));
    QFile blocker(home.filePath(u"config/autostart"_s)); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    build();
    auto* row = find<ODToggleRow>(u"settings-launch-at-login"_s);
    test::CapturedMessages messages;

    row->switchControl()->click();

    EXPECT_TRUE(QTest::qWaitFor([&] { return !row->isOn(); }, 2000));
    EXPECT_FALSE(launch.isEnabled());
    EXPECT_EQ(messages.messages("kestrov.platform").size(), 1);
}

TEST_F(UiSettingsScreen, TheKeyIsWrittenToTheSecretStoreAfterAPauseAndNeverToThePreferences)
{
    build();
    screen->show();
    auto* field = find<ODField>(u"settings-openrouter-key"_s);
    QTest::keyClicks(field->editor(), u"sk-or-v1-0123abcd"_s);
    EXPECT_TRUE(screen->keySetting()->hasPendingEdit()) << "not at once";

    EXPECT_TRUE(QTest::qWaitFor([&] { return storedKey() == "sk-or-v1-0123abcd"; }, 3000));
    EXPECT_FALSE(preferencesFile().contains("0123abcd"));

    // Cleared and left: the item goes at once, without waiting for the pause.
    QTest::keyClick(field->editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field->editor(), Qt::Key_Backspace);
    ASSERT_EQ(field->text(), QString());
    screen->hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !storedKey(); }, 500));
}

TEST_F(UiSettingsScreen, AKeyOnlyInTheOldPreferenceMovesIntoTheStore)
{
    world.preferences.setValue(u"openrouterAPIKey"_s, u"sk-or-v1-legacy"_s);
    build();

    EXPECT_TRUE(QTest::qWaitFor([&] { return !world.preferences.contains(u"openrouterAPIKey"_s); }, 3000));
    EXPECT_EQ(storedKey(), "sk-or-v1-legacy");
    EXPECT_EQ(find<ODField>(u"settings-openrouter-key"_s)->text(), u"sk-or-v1-legacy"_s);
    EXPECT_FALSE(preferencesFile().contains("legacy"));
}

TEST_F(UiSettingsScreen, AStoreThatCannotWriteKeepsTheTextAndSaysWhy)
{
    world.preferences.setValue(u"openrouterAPIKey"_s, u"sk-or-v1-legacy"_s);
    world.secrets->setFailure(SecretStoreError::accessDenied);
    build();
    screen->show();
    auto* error = find<QLabel>(u"settings-key-error"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !error->isHidden(); }, 3000));
    EXPECT_EQ(error->text(), u"Could not save the key: the keyring is locked or denied access"_s);
    EXPECT_EQ(world.preferences.value(u"openrouterAPIKey"_s), u"sk-or-v1-legacy"_s) << "kept until the store has it";

    auto* field = find<ODField>(u"settings-openrouter-key"_s);
    QTest::keyClick(field->editor(), Qt::Key_End);
    QTest::keyClicks(field->editor(), u"-new"_s);
    screen->hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->keySetting()->isWriting(); }, 2000));
    EXPECT_EQ(field->text(), u"sk-or-v1-legacy-new"_s);
    EXPECT_FALSE(preferencesFile().contains("-new"));

    world.secrets->setFailure(std::nullopt);
    emit field->editor()->editingFinished();
    QTest::keyClicks(field->editor(), u"!"_s);
    screen->keySetting()->flush();
    EXPECT_TRUE(QTest::qWaitFor([&] { return error->isHidden(); }, 2000)) << "a later success clears the line";
    EXPECT_EQ(storedKey(), "sk-or-v1-legacy-new!");
    EXPECT_FALSE(world.preferences.contains(u"openrouterAPIKey"_s));
}

TEST_F(UiSettingsScreen, TheThemePickerSavesTheChoice)
{
    build();
    auto* picker = find<ODThemePicker>(u"settings-theme"_s);
    ASSERT_GE(picker->swatches().size(), 2);
    picker->swatches().at(1)->click();
    EXPECT_EQ(world.preferences.themeID(), picker->swatches().at(1)->theme().id);
    EXPECT_EQ(screen->themeStore()->theme(), picker->swatches().at(1)->theme());
}

} // namespace
} // namespace kestrov
