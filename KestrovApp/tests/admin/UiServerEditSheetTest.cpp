// The server editor over an in-memory store: the title follows the name, save trims and keeps one record, the
// passwords typed go to the secret store and never into the list file, the switches grey their fields, the test
// prefers the new password, and delete asks with the record's name.
#include "QtPrinting.h"
#include "SettleChains.h"
#include "admin/ServerEditWorld.h"

#include "design/controls/ODButton.h"
#include "design/controls/ODField.h"
#include "design/controls/ODToggleRow.h"
#include "design/tokens/ODColor.h"
#include "screens/admin/ODServerEditSheet.h"

#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;
using test::type;

class UiServerEditSheet : public ::testing::Test {
protected:
    template <typename T>
    static T* find(const QWidget* sheet, const QString& name)
    {
        T* found = sheet->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << qPrintable(name);
        return found;
    }
    static ODField* field(const QWidget* sheet, const QString& name) { return find<ODField>(sheet, name); }
    static QString label(const QWidget* sheet, const QString& name) { return find<QLabel>(sheet, name)->text(); }
    static bool shown(const QWidget* sheet, const QString& name)
    {
        return find<QWidget>(sheet, name)->isVisibleTo(sheet);
    }
    static void click(const QWidget* sheet, const QString& name) { find<ODButton>(sheet, name)->click(); }
    // Lets the store's answers reach the sheet.
    static void settle() { test::settleChains(); }

    test::ServerEditWorld world;
};

TEST_F(UiServerEditSheet, TheTitleFollowsTheNameAndANewRecordSavedTwiceStaysOneRecord)
{
    ServerConfig fresh;
    fresh.id = QUuid::createUuid();
    fresh.name.clear();
    fresh.host.clear();
    auto sheet = world.sheet(fresh, true);
    EXPECT_EQ(label(sheet.get(), u"server-edit-title"_s), u"New Server"_s);
    EXPECT_FALSE(find<ODButton>(sheet.get(), u"server-save"_s)->isEnabled());
    EXPECT_FALSE(find<ODButton>(sheet.get(), u"server-test"_s)->isEnabled());
    EXPECT_FALSE(shown(sheet.get(), u"server-delete"_s));

    type(field(sheet.get(), u"server-name"_s), u"   "_s);
    type(field(sheet.get(), u"server-host"_s), u"10.0.0.9"_s);
    EXPECT_FALSE(find<ODButton>(sheet.get(), u"server-save"_s)->isEnabled()) << "a name of spaces cannot be saved";

    type(field(sheet.get(), u"server-name"_s), u" gpu-a "_s);
    type(field(sheet.get(), u"server-host"_s), u" 10.0.0.9 "_s);
    EXPECT_TRUE(find<ODButton>(sheet.get(), u"server-save"_s)->isEnabled());
    click(sheet.get(), u"server-save"_s);
    settle();
    EXPECT_EQ(field(sheet.get(), u"server-name"_s)->text(), u"gpu-a"_s);
    EXPECT_EQ(field(sheet.get(), u"server-host"_s)->text(), u"10.0.0.9"_s);
    EXPECT_EQ(label(sheet.get(), u"server-save-message"_s), fresh.user + u"@10.0.0.9:22 saved."_s);
    type(field(sheet.get(), u"server-tags"_s), u" h100 , , lab,,"_s);
    click(sheet.get(), u"server-save"_s);
    settle();

    EXPECT_EQ(label(sheet.get(), u"server-edit-title"_s), u"New Server"_s);
    EXPECT_FALSE(shown(sheet.get(), u"server-delete"_s));
    ASSERT_EQ(world.store().configuredServers().size(), 1);
    const ServerConfig& saved = world.store().configuredServers().first();
    EXPECT_EQ(saved.id, fresh.id);
    EXPECT_EQ(saved.name, u"gpu-a"_s);
    EXPECT_EQ(saved.host, u"10.0.0.9"_s);
    EXPECT_EQ(saved.tags, (QStringList{u"h100"_s, u"lab"_s}));
}

TEST_F(UiServerEditSheet, AnExistingRecordsTitleFollowsTypingAndCloseDiscardsTheEdits)
{
    const ServerConfig node = test::ServerEditWorld::server(u"node1"_s);
    ASSERT_TRUE(world.store().saveServer(node));
    auto sheet = world.sheet(node, false);
    EXPECT_EQ(label(sheet.get(), u"server-edit-title"_s), u"Editing node1"_s);
    EXPECT_TRUE(shown(sheet.get(), u"server-delete"_s));

    type(field(sheet.get(), u"server-name"_s), u"node-renamed"_s);
    type(field(sheet.get(), u"server-port"_s), u"abc"_s);
    EXPECT_EQ(label(sheet.get(), u"server-edit-title"_s), u"Editing node-renamed"_s);
    // A name longer than the header is cut at its end, whole in the tooltip.
    const QString longName = u"gpu-node-with-a-name-much-longer-than-any-header-could-hold-"_s.repeated(3);
    type(field(sheet.get(), u"server-name"_s), longName);
    sheet->show();
    const QString cut = label(sheet.get(), u"server-edit-title"_s);
    EXPECT_TRUE(cut.endsWith(u"…"_s)) << cut.toStdString();
    EXPECT_TRUE(cut.startsWith(u"Editing gpu-node"_s)) << cut.toStdString();
    EXPECT_EQ(find<QLabel>(sheet.get(), u"server-edit-title"_s)->toolTip(), u"Editing "_s + longName);
    type(field(sheet.get(), u"server-name"_s), u"node-renamed"_s);
    EXPECT_EQ(sheet->draft().port, 22);
    type(field(sheet.get(), u"server-port"_s), u"+2222"_s);
    EXPECT_EQ(sheet->draft().port, 2222);

    const QByteArray before = world.serversFile();
    click(sheet.get(), u"server-edit-close"_s);
    settle();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(world.serversFile(), before);
    EXPECT_EQ(world.store().configuredServers(), QList<ServerConfig>{node});
}

TEST_F(UiServerEditSheet, SwitchesOffGreyTheirFieldsWhichKeepTheirValues)
{
    ServerConfig node = test::ServerEditWorld::server(u"node1"_s);
    node.agentPort = 9100;
    node.processLimit = 120;
    auto sheet = world.sheet(node, false);
    ODField* sudoPassword = field(sheet.get(), u"server-sudo-password"_s);
    ODField* agentPort = field(sheet.get(), u"server-agent-port"_s);
    EXPECT_FALSE(sudoPassword->isEnabled());
    EXPECT_FALSE(agentPort->isEnabled());
    EXPECT_EQ(agentPort->text(), u"9100"_s);

    find<ODToggleRow>(sheet.get(), u"server-agent"_s)->setOn(true);
    find<ODToggleRow>(sheet.get(), u"server-sudo"_s)->setOn(true);
    EXPECT_TRUE(sheet->draft().agentEnabled);
    EXPECT_TRUE(agentPort->isEnabled());
    EXPECT_TRUE(sudoPassword->isEnabled());
    find<ODToggleRow>(sheet.get(), u"server-agent"_s)->setOn(false);
    EXPECT_FALSE(agentPort->isEnabled());
    EXPECT_EQ(sheet->draft().agentPort, 9100);

    EXPECT_EQ(label(sheet.get(), u"server-agent-note"_s),
              u"not control-capable \u2014 set a manager path to unlock Controls."_s);
    type(field(sheet.get(), u"server-manager-path"_s), u"   "_s);
    EXPECT_EQ(label(sheet.get(), u"server-agent-note"_s),
              u"not control-capable \u2014 set a manager path to unlock Controls."_s);
    type(field(sheet.get(), u"server-manager-path"_s), u"/scratch/inference"_s);
    EXPECT_EQ(label(sheet.get(), u"server-agent-note"_s), u"control-capable \u2014 unlocks Controls + AI Danth."_s);
}

TEST_F(UiServerEditSheet, TypedPasswordsGoToTheSecretStoreAndNeverIntoTheListFile)
{
    const ServerConfig node = test::ServerEditWorld::server(u"node1"_s);
    auto sheet = world.sheet(node, false);
    find<ODToggleRow>(sheet.get(), u"server-sudo"_s)->setOn(true);
    type(field(sheet.get(), u"server-password"_s), u"ssh s3cret"_s);
    type(field(sheet.get(), u"server-sudo-password"_s), u"sudo s3cret"_s);
    click(sheet.get(), u"server-save"_s);
    settle();

    EXPECT_EQ(label(sheet.get(), u"server-save-message"_s), u"ana@node1.lab:22 saved."_s);
    EXPECT_FALSE(world.serversFile().isEmpty());
    EXPECT_FALSE(world.serversFile().contains("s3cret"));
    EXPECT_EQ(world.store().configuredServers().first().password, std::nullopt);
    EXPECT_EQ(world.store().configuredServers().first().sudoPassword, std::nullopt);
    EXPECT_EQ(world.passwords.password(node), PasswordRead(u"ssh s3cret"_s));
    EXPECT_EQ(world.passwords.password(node, KeychainPasswordStore::Item::sudo), PasswordRead(u"sudo s3cret"_s));
    EXPECT_EQ(field(sheet.get(), u"server-password"_s)->text(), QString());
    EXPECT_EQ(label(sheet.get(), u"server-keychain-status"_s), u"saved in the keyring"_s);
    EXPECT_TRUE(shown(sheet.get(), u"server-keychain-clear"_s));
}

TEST_F(UiServerEditSheet, ASecretStoreThatRefusesWritesNothingAndKeepsTheText)
{
    const ServerConfig node = test::ServerEditWorld::server(u"node1"_s);
    auto sheet = world.sheet(node, false);
    type(field(sheet.get(), u"server-password"_s), u"s3cret"_s);
    world.backend->setFailure(SecretStoreError::accessDenied);
    click(sheet.get(), u"server-save"_s);
    settle();

    EXPECT_TRUE(label(sheet.get(), u"server-save-message"_s).startsWith(u"Could not save SSH password: "_s))
        << label(sheet.get(), u"server-save-message"_s).toStdString();
    EXPECT_EQ(find<QLabel>(sheet.get(), u"server-save-message"_s)->palette().color(QPalette::WindowText), ODColor::red);
    EXPECT_TRUE(world.serversFile().isEmpty());
    EXPECT_EQ(field(sheet.get(), u"server-password"_s)->text(), u"s3cret"_s);
}

TEST_F(UiServerEditSheet, AListThatCannotBeWrittenShowsTheStoresLineInRed)
{
    ASSERT_TRUE(QDir(world.dir.path()).mkdir(u"servers.json"_s)) << "a folder where the file should be";
    const ServerConfig node = test::ServerEditWorld::server(u"node1"_s);
    auto sheet = world.sheet(node, false);
    click(sheet.get(), u"server-save"_s);
    settle();
    const QString line = label(sheet.get(), u"server-save-message"_s);
    EXPECT_TRUE(line.startsWith(u"Could not save SSH server: "_s)) << line.toStdString();
    EXPECT_EQ(find<QLabel>(sheet.get(), u"server-save-message"_s)->palette().color(QPalette::WindowText), ODColor::red);
}

TEST_F(UiServerEditSheet, TheKeychainSectionSavesClearsAndFollowsTheAccount)
{
    const ServerConfig node = test::ServerEditWorld::server(u"node1"_s);
    auto sheet = world.sheet(node, false);
    settle();
    EXPECT_EQ(label(sheet.get(), u"server-keychain-status"_s), u"no keyring password set"_s);
    EXPECT_FALSE(find<ODButton>(sheet.get(), u"server-keychain-save"_s)->isEnabled());
    EXPECT_FALSE(shown(sheet.get(), u"server-keychain-clear"_s));

    type(field(sheet.get(), u"server-new-password"_s), u"pw"_s);
    click(sheet.get(), u"server-keychain-save"_s);
    settle();
    EXPECT_EQ(label(sheet.get(), u"server-keychain-message"_s), u"password saved to the keyring."_s);
    EXPECT_EQ(field(sheet.get(), u"server-new-password"_s)->text(), QString());
    EXPECT_EQ(label(sheet.get(), u"server-keychain-status"_s), u"saved in the keyring"_s);

    type(field(sheet.get(), u"server-user"_s), u"bo"_s);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return label(sheet.get(), u"server-keychain-status"_s) == u"no keyring password set"_s; }, 2000));
    type(field(sheet.get(), u"server-user"_s), u"ana"_s);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return label(sheet.get(), u"server-keychain-status"_s) == u"saved in the keyring"_s; }, 2000));

    click(sheet.get(), u"server-keychain-clear"_s);
    settle();
    EXPECT_EQ(label(sheet.get(), u"server-keychain-message"_s), u"Keyring password cleared."_s);
    EXPECT_EQ(label(sheet.get(), u"server-keychain-status"_s), u"no keyring password set"_s);
    EXPECT_EQ(world.passwords.password(node), PasswordRead(std::nullopt));
}

TEST_F(UiServerEditSheet, TheTestPrefersTheNewPasswordAndShowsItsOutcome)
{
    ServerConfig node = test::ServerEditWorld::server(u"node1"_s);
    node.password = u"record"_s;
    auto sheet = world.sheet(node, false);
    click(sheet.get(), u"server-test"_s);
    ASSERT_EQ(world.tests.size(), 1);
    EXPECT_EQ(world.tests[0]->password, u"record"_s);
    EXPECT_TRUE(sheet->isTesting());
    EXPECT_EQ(find<ODButton>(sheet.get(), u"server-test"_s)->text(), u"testing\u2026"_s);
    EXPECT_FALSE(find<ODButton>(sheet.get(), u"server-test"_s)->isEnabled());
    EXPECT_TRUE(shown(sheet.get(), u"server-test-spinner"_s));
    world.tests[0]->answer.answer(ConnectionTestOutcome(
        SSHConnectionTestResult{u"node1"_s, u"gpu-host"_s, u"/usr/bin/nvidia-smi"_s, u"signed in"_s}));
    settle();
    EXPECT_EQ(label(sheet.get(), u"server-test-result"_s), u"connected to gpu-host \u2014 signed in"_s);
    EXPECT_EQ(label(sheet.get(), u"server-test-detail"_s), u"nvidia-smi at /usr/bin/nvidia-smi"_s);
    EXPECT_FALSE(shown(sheet.get(), u"server-test-spinner"_s));

    type(field(sheet.get(), u"server-new-password"_s), u"typed"_s);
    click(sheet.get(), u"server-test"_s);
    ASSERT_EQ(world.tests.size(), 2);
    EXPECT_EQ(world.tests[1]->password, u"typed"_s);
    EXPECT_FALSE(shown(sheet.get(), u"server-test-result"_s)) << "a new test clears the old result";
    world.tests[1]->answer.answer(
        ConnectionTestOutcome(SSHConnectionTestResult{u"node1"_s, u"gpu-host"_s, std::nullopt, u"signed in"_s}));
    settle();
    EXPECT_EQ(label(sheet.get(), u"server-test-detail"_s), u"nvidia-smi not found"_s);

    click(sheet.get(), u"server-test"_s);
    ASSERT_EQ(world.tests.size(), 3);
    sheet.reset();
    world.tests[2]->answer.answer(ConnectionTestOutcome(std::unexpected(RunnerError::platform(u"late"_s))));
    settle(); // the answer for the closed sheet is dropped
}

TEST_F(UiServerEditSheet, DeleteAsksWithTheNameAndRemovesTheRecordAndItsPasswords)
{
    ServerConfig unnamed = test::ServerEditWorld::server(QString());
    unnamed.name.clear();
    EXPECT_EQ(world.sheet(unnamed, false)->deleteTitle(), u"Delete this server?"_s);

    const ServerConfig node = test::ServerEditWorld::server(u"node1"_s);
    ASSERT_TRUE(world.store().saveServer(node));
    ASSERT_TRUE(world.passwords.savePassword(u"pw"_s, node));
    ASSERT_TRUE(world.passwords.savePassword(u"sudo"_s, node, KeychainPasswordStore::Item::sudo));
    auto sheet = world.sheet(node, false);
    QSignalSpy deleted(sheet.get(), &ODServerEditSheet::deleted);

    click(sheet.get(), u"server-delete"_s);
    ASSERT_NE(sheet->deleteConfirmation(), nullptr);
    EXPECT_EQ(sheet->deleteConfirmation()->text(), u"Delete node1?"_s);
    EXPECT_EQ(
        sheet->deleteConfirmation()->informativeText(),
        u"Removes the record from servers.json and clears its password saved in the keyring. This cannot be undone."_s);
    find<QPushButton>(sheet->deleteConfirmation(), u"server-delete-cancel"_s)->click();
    settle();
    EXPECT_EQ(deleted.count(), 0);
    EXPECT_EQ(world.store().configuredServers().size(), 1);

    click(sheet.get(), u"server-delete"_s);
    find<QPushButton>(sheet->deleteConfirmation(), u"server-delete-confirm"_s)->click();
    settle();
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(world.store().configuredServers().isEmpty());
    EXPECT_EQ(world.passwords.password(node), PasswordRead(std::nullopt));
    EXPECT_EQ(world.passwords.password(node, KeychainPasswordStore::Item::sudo), PasswordRead(std::nullopt));
}

// The edge of the scrolling part, right above the action bar, cuts no field, switch or button of a new or an existing
// record: each shows whole or lies wholly below; the new password's field is brought whole into view by scrolling,
// never under the bar; and delete and save keep the bar's two ends.
TEST_F(UiServerEditSheet, TheActionBarCoversNoFieldAndScrollingReachesTheNewPassword)
{
    for (const bool isNew : {true, false}) {
        SCOPED_TRACE(isNew ? "new" : "existing");
        auto sheet = world.sheet(test::ServerEditWorld::server(u"node1"_s), isNew);
        QCoreApplication::processEvents();
        EXPECT_LE(sheet->height(), ODServerEditSheet::sheetSize.height());
        EXPECT_EQ(sheet->width(), ODServerEditSheet::sheetSize.width());
        auto* scroll = find<QScrollArea>(sheet.get(), u"server-edit-scroll"_s);
        QWidget* viewport = scroll->viewport();
        const QRect seen = viewport->rect();
        const auto placeIn
            = [&](const QWidget* part) { return QRect(part->mapTo(viewport, QPoint(0, 0)), part->size()); };
        QList<QWidget*> parts;
        for (QWidget* part : scroll->widget()->findChildren<QWidget*>()) {
            if (part->isVisibleTo(sheet.get())
                && (qobject_cast<ODField*>(part) || qobject_cast<ODToggleRow*>(part) || qobject_cast<ODButton*>(part)))
                parts.append(part);
        }
        ASSERT_GE(parts.size(), 10);
        for (const QWidget* part : parts) {
            const QRect place = placeIn(part);
            EXPECT_TRUE(seen.contains(place) || place.top() >= seen.bottom())
                << part->objectName().toStdString() << " at " << place.top() << ".." << place.bottom() << " in "
                << seen.bottom() + 1 << " rows";
        }
        ODField* newPassword = field(sheet.get(), u"server-new-password"_s);
        scroll->ensureWidgetVisible(newPassword, 0, 0);
        QCoreApplication::processEvents();
        const QRect place = placeIn(newPassword);
        EXPECT_TRUE(seen.contains(place)) << place.top() << ".." << place.bottom() << " in " << seen.bottom() + 1;
        const QWidget* bar = find<ODButton>(sheet.get(), u"server-save"_s)->parentWidget();
        EXPECT_GE(bar->mapTo(sheet.get(), QPoint(0, 0)).y(),
                  viewport->mapTo(sheet.get(), QPoint(0, seen.bottom())).y());

        const auto* save = find<ODButton>(sheet.get(), u"server-save"_s);
        EXPECT_EQ(save->geometry().right(), bar->width() - 20 - 1);
        if (!isNew) {
            EXPECT_EQ(find<ODButton>(sheet.get(), u"server-delete"_s)->geometry().left(), 20);
        }
    }
}

} // namespace
} // namespace kestrov
