// The server editor against the test lab: passwords in gnome-keyring on the lab's D-Bus session, the record in a
// server list under a temporary home, and the connection test and a sudo collection over the lab's sshd.
#include "LabEnvironment.h"
#include "ScopedEnvironmentVariable.h"
#include "TestFiles.h"
#include "admin/ServerEditWorld.h"

#include "collection/TelemetryCommand.h"
#include "design/controls/ODButton.h"
#include "design/controls/ODToggleRow.h"
#include "design/tokens/ODColor.h"
#include "ssh/SSHCommandRunner.h"
#include "support/OwnKeyringItems.h"

#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;
using test::type;

constexpr int labWait = 120000;

class OnLabServerEditSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        KESTROV_LAB_VALUE_OR_SKIP(host, "KESTROV_LAB_SSH_HOST");
        KESTROV_LAB_VALUE_OR_SKIP(port, "KESTROV_LAB_SSH_PORT");
        KESTROV_LAB_VALUE_OR_SKIP(key, "KESTROV_LAB_SSH_KEY");
        KESTROV_LAB_VALUE_OR_SKIP(passwordUser, "KESTROV_LAB_PASSWORD_USER");
        KESTROV_LAB_VALUE_OR_SKIP(password, "KESTROV_LAB_PASSWORD");
        KESTROV_LAB_VALUE_OR_SKIP(bus, "KESTROV_LAB_DBUS_ADDRESS");
        ASSERT_TRUE(home.isValid());
        session.emplace("DBUS_SESSION_BUS_ADDRESS", bus.toUtf8());
        m_password = password;
        // A name of its own, so that no other test of the shared lab sees this record's items.
        server.id = QUuid::createUuid();
        server.name = u"edit-"_s + server.id.toString(QUuid::Id128).left(8);
        server.host = host;
        server.port = port.toLongLong();
        server.user = passwordUser;
        server.connectTimeoutSeconds = 20;
        keyed = server;
        keyed.identityFile = key;
        world.passwords = KeychainPasswordStore(test::ownKeyringItems());
    }

    void TearDown() override
    {
        for (const ServerConfig& account : touched) {
            for (const auto item : {KeychainPasswordStore::Item::ssh, KeychainPasswordStore::Item::sudo})
                (void)world.passwords.deletePassword(account, item);
        }
        world.telemetry.reset();
        QThreadPool::globalInstance()->waitForDone();
        const QDir control(SSHCommandRunner::controlDirectory());
        for (const QFileInfo& socket : control.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            QProcess ssh;
            ssh.setStandardInputFile(QProcess::nullDevice());
            ssh.start(u"/usr/bin/ssh"_s,
                      {u"-o"_s, u"ControlPath="_s + socket.absoluteFilePath(), u"-O"_s, u"exit"_s, u"kestrov-test"_s});
            ssh.waitForFinished(10000);
        }
    }

    // The editor over the program's own connection test: the real runner on the keyring's passwords.
    std::unique_ptr<ODServerEditSheet> sheet(const ServerConfig& draft, bool isNewRecord = false)
    {
        touched.append(draft);
        const SSHCommandRunner runner(world.passwords);
        auto sheet = std::make_unique<ODServerEditSheet>(
            world.store(),
            [runner](const ServerConfig& server, const std::optional<QString>& password) {
                return runner.testConnectionAsync(server, password);
            },
            draft, isNewRecord);
        sheet->show();
        return sheet;
    }

    template <typename T>
    static T* find(const QWidget* sheet, const QString& name)
    {
        T* found = sheet->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << qPrintable(name);
        return found;
    }
    static QString label(const QWidget* sheet, const QString& name) { return find<QLabel>(sheet, name)->text(); }
    static bool waitForLabel(const QWidget* sheet, const QString& name, const std::function<bool(const QString&)>& test)
    {
        return QTest::qWaitFor([&] { return test(label(sheet, name)); }, labWait);
    }
    static bool startsWith(const QWidget* sheet, const QString& name, const QString& start)
    {
        return waitForLabel(sheet, name, [&](const QString& text) { return text.startsWith(start); });
    }
    // Runs the test and waits for its outcome line.
    static QString tested(const QWidget* sheet)
    {
        find<ODButton>(sheet, u"server-test"_s)->click();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !static_cast<const ODServerEditSheet*>(sheet)->isTesting(); }, labWait));
        return label(sheet, u"server-test-result"_s);
    }
    // What the desktop's secret service holds now, read through a store that remembers nothing yet.
    static PasswordRead inKeyring(const ServerConfig& server, KeychainPasswordStore::Item item)
    {
        return KeychainPasswordStore(test::ownKeyringItems()).password(server, item);
    }

    test::TemporaryHome home;
    std::optional<test::ScopedEnvironmentVariable> session;
    test::ServerEditWorld world;
    QString m_password;
    ServerConfig server;
    ServerConfig keyed;
    QList<ServerConfig> touched;
};

TEST_F(OnLabServerEditSheet, TheKeychainStatusFollowsTheUserAndSavesAndClearsInTheKeyring)
{
    auto editor = sheet(server);
    type(find<ODField>(editor.get(), u"server-new-password"_s), u"pw '$"_s);
    find<ODButton>(editor.get(), u"server-keychain-save"_s)->click();
    // A status asked while typing may read the new password before the save's own answer comes back.
    EXPECT_TRUE(startsWith(editor.get(), u"server-keychain-message"_s, u"password saved to the keyring."_s))
        << label(editor.get(), u"server-keychain-message"_s).toStdString();
    ASSERT_TRUE(startsWith(editor.get(), u"server-keychain-status"_s, u"saved in the keyring"_s));
    EXPECT_EQ(inKeyring(server, KeychainPasswordStore::Item::ssh), PasswordRead(u"pw '$"_s));

    ServerConfig other = server;
    other.user = u"someone-else"_s;
    touched.append(other);
    type(find<ODField>(editor.get(), u"server-user"_s), other.user);
    EXPECT_TRUE(startsWith(editor.get(), u"server-keychain-status"_s, u"no keyring password set"_s));
    type(find<ODField>(editor.get(), u"server-user"_s), server.user);
    EXPECT_TRUE(startsWith(editor.get(), u"server-keychain-status"_s, u"saved in the keyring"_s));

    find<ODButton>(editor.get(), u"server-keychain-clear"_s)->click();
    EXPECT_TRUE(startsWith(editor.get(), u"server-keychain-message"_s, u"Keyring password cleared."_s));
    EXPECT_EQ(inKeyring(server, KeychainPasswordStore::Item::ssh), PasswordRead(std::nullopt));
}

TEST_F(OnLabServerEditSheet, TheNewPasswordBeatsTheStoredOneAndAWrongOneFailsInRed)
{
    ASSERT_TRUE(world.passwords.savePassword(m_password + u"-stale"_s, server));
    auto editor = sheet(server);
    type(find<ODField>(editor.get(), u"server-new-password"_s), m_password);
    const QString connected = tested(editor.get());
    EXPECT_TRUE(connected.startsWith(u"connected to "_s)) << connected.toStdString();

    type(find<ODField>(editor.get(), u"server-new-password"_s), m_password + u"-wrong"_s);
    const QString failed = tested(editor.get());
    EXPECT_TRUE(failed.startsWith(u"connection failed \u2014 "_s)) << failed.toStdString();
    EXPECT_EQ(find<QLabel>(editor.get(), u"server-test-result"_s)->palette().color(QPalette::WindowText), ODColor::red);
}

TEST_F(OnLabServerEditSheet, AHostThatReadsAsAnOptionFailsWithTheRunnersRefusal)
{
    ServerConfig hostile = keyed;
    hostile.host = u"-oProxyCommand=touch "_s + home.filePath(u"pwned"_s);
    auto editor = sheet(hostile);
    const QString failed = tested(editor.get());
    EXPECT_TRUE(failed.startsWith(u"connection failed \u2014 "_s)) << failed.toStdString();
    EXPECT_FALSE(QFile::exists(home.filePath(u"pwned"_s)));
}

TEST_F(OnLabServerEditSheet, TypedPasswordsEndInTheKeyringAndASudoCollectionUsesThem)
{
    auto editor = sheet(keyed, true);
    find<ODToggleRow>(editor.get(), u"server-sudo"_s)->setOn(true);
    type(find<ODField>(editor.get(), u"server-password"_s), m_password);
    type(find<ODField>(editor.get(), u"server-sudo-password"_s), m_password);
    find<ODButton>(editor.get(), u"server-save"_s)->click();
    ASSERT_TRUE(waitForLabel(editor.get(), u"server-save-message"_s, [](const QString& text) {
        return text.endsWith(u" saved."_s);
    })) << label(editor.get(), u"server-save-message"_s).toStdString();

    QFile list(world.serversPath());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_FALSE(list.readAll().contains(m_password.toUtf8()));
    EXPECT_EQ(inKeyring(keyed, KeychainPasswordStore::Item::ssh), PasswordRead(m_password));
    EXPECT_EQ(inKeyring(keyed, KeychainPasswordStore::Item::sudo), PasswordRead(m_password));

    // The record as the list holds it has no sudo password of its own and does not lend its SSH one: sudo gets
    // the password from the keyring's sudo item.
    ServerConfig saved = world.store().configuredServers().value(0);
    ASSERT_EQ(saved.id, keyed.id);
    EXPECT_EQ(saved.sudoPassword, std::nullopt);
    saved.sudoUsesSSHPassword = false;
    const KeychainPasswordStore fresh(test::ownKeyringItems());
    const CollectionContext context{std::make_shared<SSHCommandRunner>(fresh), {}, fresh};
    const QFuture<CommandOutput> ran = runTelemetryCommand(context, u"id -un"_s, saved, 30);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.isFinished(); }, labWait));
    EXPECT_EQ(ran.result(), CommandOutput(u"root\n"_s));
}

TEST_F(OnLabServerEditSheet, DeleteRemovesTheEntryAndBothItems)
{
    ASSERT_TRUE(world.store().saveServer(keyed));
    ASSERT_TRUE(world.passwords.savePassword(m_password, keyed));
    ASSERT_TRUE(world.passwords.savePassword(m_password, keyed, KeychainPasswordStore::Item::sudo));
    auto editor = sheet(keyed);
    find<ODButton>(editor.get(), u"server-delete"_s)->click();
    ASSERT_NE(editor->deleteConfirmation(), nullptr);
    find<QPushButton>(editor->deleteConfirmation(), u"server-delete-confirm"_s)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return world.store().configuredServers().isEmpty(); }, labWait));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return inKeyring(keyed, KeychainPasswordStore::Item::ssh) == PasswordRead(std::nullopt)
                && inKeyring(keyed, KeychainPasswordStore::Item::sudo) == PasswordRead(std::nullopt);
        },
        labWait));
}

TEST_F(OnLabServerEditSheet, AListThatCannotBeWrittenShowsTheErrorInRed)
{
    ASSERT_TRUE(QDir(world.dir.path()).mkdir(u"servers.json"_s)) << "a folder where the file should be";
    auto editor = sheet(keyed);
    find<ODButton>(editor.get(), u"server-save"_s)->click();
    EXPECT_TRUE(startsWith(editor.get(), u"server-save-message"_s, u"Could not save SSH server: "_s))
        << label(editor.get(), u"server-save-message"_s).toStdString();
    EXPECT_EQ(find<QLabel>(editor.get(), u"server-save-message"_s)->palette().color(QPalette::WindowText),
              ODColor::red);
}

} // namespace
} // namespace kestrov
