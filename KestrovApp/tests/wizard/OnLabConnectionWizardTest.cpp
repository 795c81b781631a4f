// The connection wizard against the test lab: the real checks over the lab's sshd and stand-in agent, the store's
// server list in a temporary home, and the password in gnome-keyring on the lab's D-Bus session.
#include "LabEnvironment.h"
#include "ScopedEnvironmentVariable.h"
#include "TestFiles.h"
#include "wizard/ScriptedWizardServices.h"

#include "design/settings/Preferences.h"
#include "platform/InMemoryDesktopNotifier.h"
#include "screens/wizard/ConnectionWizardController.h"
#include "servers/ConfigLoader.h"
#include "ssh/SSHCommandRunner.h"
#include "store/TelemetryStore.h"
#include "support/OwnKeyringItems.h"
#include "text/ShellQuote.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

constexpr int labWait = 120000;

template <typename T>
T awaitLab(QFuture<T> future)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, labWait));
    return future.result();
}

class OnLabConnectionWizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        KESTROV_LAB_VALUE_OR_SKIP(host, "KESTROV_LAB_SSH_HOST");
        KESTROV_LAB_VALUE_OR_SKIP(port, "KESTROV_LAB_SSH_PORT");
        KESTROV_LAB_VALUE_OR_SKIP(user, "KESTROV_LAB_SSH_USER");
        KESTROV_LAB_VALUE_OR_SKIP(key, "KESTROV_LAB_SSH_KEY");
        KESTROV_LAB_VALUE_OR_SKIP(bus, "KESTROV_LAB_DBUS_ADDRESS");
        KESTROV_LAB_VALUE_OR_SKIP(agentSocket, "KESTROV_LAB_AGENT_SOCKET");
        KESTROV_LAB_VALUE_OR_SKIP(agentPort, "KESTROV_LAB_AGENT_PORT");
        ASSERT_TRUE(m_home.isValid());
        m_session.emplace("DBUS_SESSION_BUS_ADDRESS", bus.toUtf8());
        m_passwords.emplace(test::ownKeyringItems());
        m_defaults = {host,
                      port,
                      ServerConfig::defaultAgentEventDBRoot(),
                      ServerConfig::defaultAgentEventDBAlertEmail(),
                      agentSocket,
                      agentPort.toLongLong()};
        m_draft = {u"lab-wizard"_s,
                   host,
                   user,
                   port,
                   WizardAuthMethod::sshKey,
                   key,
                   u"wizard-%1"_s.arg(QUuid::createUuid().toString(QUuid::Id128))};
        m_serversPath = m_home.filePath(u".kestrov/servers.json"_s);
    }

    void TearDown() override
    {
        if (m_wizard && m_wizard->savedServer())
            awaitLab(m_passwords->deletePasswordAsync(*m_wizard->savedServer()));
        m_wizard.reset();
        m_store.reset();
        QThreadPool::globalInstance()->waitForDone();
        // The runner's control masters live in the temporary home, which goes with the test.
        const QDir control(SSHCommandRunner::controlDirectory());
        for (const QFileInfo& socket : control.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            QProcess ssh;
            ssh.setStandardInputFile(QProcess::nullDevice());
            ssh.start(u"/usr/bin/ssh"_s,
                      {u"-o"_s, u"ControlPath="_s + socket.absoluteFilePath(), u"-O"_s, u"exit"_s, u"kestrov-test"_s});
            ssh.waitForFinished(10000);
        }
    }

    // The wizard over a store whose server list is `serversPath`, with the form typed and Continue pressed; true
    // once the run has ended.
    bool runWizard()
    {
        TelemetryStoreParts parts;
        parts.collect = [](const QList<ServerConfig>&) { return QtFuture::makeReadyFuture(AppSnapshot()); };
        parts.passwords = *m_passwords;
        parts.serversPath = m_serversPath;
        parts.snapshotCachePath = m_home.filePath(u"latest.json"_s);
        parts.labStoryPath = m_home.filePath(u"lab-story.jsonl"_s);
        m_store = std::make_unique<TelemetryStore>(m_preferences, m_notifier, std::move(parts));
        const SSHCommandRunner runner(*m_passwords);
        m_wizard = std::make_unique<ConnectionWizardController>(
            ConnectionWizardServices::live(*m_store, WizardVerifyRunner{runner},
                                           std::make_shared<SSHCommandRunner>(runner)),
            m_defaults, [] {}, [] {});
        m_wizard->getStarted();
        m_wizard->setDraft(m_draft);
        m_wizard->startVerification();
        if (!m_wizard->isVerifying())
            return false;
        return QTest::qWaitFor([&] { return !m_wizard->isVerifying(); }, labWait);
    }

    QList<WizardCheckStatus::Kind> kinds() const
    {
        QList<WizardCheckStatus::Kind> list;
        for (const WizardCheck& check : m_wizard->checks())
            list.append(check.status.kind());
        return list;
    }

    std::string rows() const
    {
        std::string text;
        for (const WizardCheck& check : m_wizard->checks())
            text += title(check.id).toStdString() + ": " + ::testing::PrintToString(check.status) + "\n";
        return text;
    }

    test::TemporaryHome m_home;
    std::optional<test::ScopedEnvironmentVariable> m_session;
    std::optional<KeychainPasswordStore> m_passwords;
    Preferences m_preferences{m_home.filePath(u"preferences.conf"_s)};
    InMemoryDesktopNotifier m_notifier;
    WizardDefaults m_defaults;
    WizardConnectDraft m_draft;
    QString m_serversPath;
    std::unique_ptr<TelemetryStore> m_store;
    std::unique_ptr<ConnectionWizardController> m_wizard;
};

using Kind = WizardCheckStatus::Kind;

TEST_F(OnLabConnectionWizard, LabServerPassesEveryCheckAndIsSavedWithItsPasswordInTheKeyring)
{
    ASSERT_TRUE(runWizard()) << rows();
    ASSERT_EQ(kinds(), QList<Kind>(4, Kind::passed)) << rows();
    EXPECT_EQ(m_wizard->machine().step, WizardStep::done);
    ASSERT_TRUE(m_wizard->savedServer());
    const ServerConfig saved = *m_wizard->savedServer();
    EXPECT_EQ(saved.name, u"lab-wizard"_s);
    EXPECT_TRUE(saved.agentEnabled);

    const auto onDisk = ConfigLoader::load(m_serversPath);
    ASSERT_TRUE(onDisk);
    ASSERT_EQ(onDisk->size(), 1);
    EXPECT_EQ(onDisk->first(), saved);
    EXPECT_EQ(m_store->configuredServers(), *onDisk);
    QFile file(m_serversPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(m_draft.password.toUtf8())) << "the password stays out of the file";

    // Read through a fresh store: a store remembers its own answers.
    const KeychainPasswordStore keyring(test::ownKeyringItems());
    EXPECT_EQ(awaitLab(keyring.passwordAsync(saved)), PasswordRead(m_draft.password));
}

TEST_F(OnLabConnectionWizard, ClosedPortStopsAfterReachable)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    m_draft.portText = QString::number(listener.serverPort());
    listener.close();
    ASSERT_TRUE(runWizard());
    EXPECT_EQ(kinds(), (QList<Kind>{Kind::failed, Kind::pending, Kind::pending, Kind::pending})) << rows();
    EXPECT_EQ(m_wizard->verifyStoppedEarlyNote(),
              ConnectionWizardController::stoppedEarlyNote(WizardCheckID::reachable));
    EXPECT_FALSE(QFile::exists(m_serversPath));
    // The run saved the typed password and made no record: the keyring keeps nothing of it.
    const KeychainPasswordStore keyring(test::ownKeyringItems());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return awaitLab(keyring.passwordAsync(m_wizard->buildServerConfig())) == PasswordRead(std::nullopt); },
        10000))
        << "the password of a run without a record stays in the keyring";
}

// With the agent's socket absent, a program of another account listening on the agent's port is not the agent:
// it is never asked, the check fails saying why, and nothing is saved.
TEST_F(OnLabConnectionWizard, AnotherAccountOnTheAgentPortFailsTheAgentCheckAndSavesNothing)
{
    KESTROV_LAB_VALUE_OR_SKIP(otherUser, "KESTROV_LAB_OTHER_USER");
    KESTROV_LAB_VALUE_OR_SKIP(agentProgram, "KESTROV_LAB_AGENT");
    const SSHCommandRunner runner(*m_passwords);
    ServerConfig other;
    other.host = m_draft.host;
    other.port = m_draft.portText.toLongLong();
    other.user = otherUser;
    other.identityFile = m_draft.keyPath;
    const CommandOutput started
        = awaitLab(runner.runAsync(u"d=$(mktemp -d) && cd \"$d\" && "_s + ShellQuote::quoted(agentProgram)
                                       + u" start --dir \"$d/agent\" --socket '' > port && echo \"$(cat port) $d\""_s,
                                   other, 60));
    ASSERT_TRUE(started) << description(started.error()).toStdString();
    const QStringList portAndFolder = started->trimmed().split(u' ');
    const qint64 neighbourPort = portAndFolder.value(0).toLongLong();
    ASSERT_GT(neighbourPort, 0) << started->toStdString();
    const QString neighbourFolder = portAndFolder.value(1);

    m_defaults.agentUnixSocket = u"/nonexistent/kestrov-wizard-test.sock"_s;
    m_defaults.agentPort = neighbourPort;
    const bool ran = runWizard();
    const CommandOutput requests = awaitLab(runner.runAsync(
        u"cd "_s + ShellQuote::quoted(neighbourFolder) + u" && cat agent/requests.log 2>/dev/null; "_s
            + ShellQuote::quoted(agentProgram) + u" stop --dir agent >/dev/null 2>&1; cd / && rm -rf -- "_s
            + ShellQuote::quoted(neighbourFolder),
        other, 60));
    ASSERT_TRUE(ran);
    EXPECT_EQ(requests.value_or(u"(unread)"_s), QString()) << "the neighbour's program was asked";

    EXPECT_EQ(kinds(), (QList<Kind>{Kind::passed, Kind::passed, Kind::failed, Kind::pending})) << rows();
    const ServerConfig record = m_wizard->buildServerConfig();
    EXPECT_EQ(m_wizard->status(WizardCheckID::agentHealth),
              WizardVerifyRunner::agentHealthStatus(record,
                                                    std::unexpected(RunnerError::ssh(SSHError::nonZeroExit(
                                                        1, WizardVerifyRunner::portNotBelievedText(neighbourPort))))));
    EXPECT_EQ(m_wizard->verifyStoppedEarlyNote(),
              ConnectionWizardController::stoppedEarlyNote(WizardCheckID::agentHealth));
    EXPECT_FALSE(QFile::exists(m_serversPath));
    EXPECT_TRUE(m_store->configuredServers().isEmpty());
}

TEST_F(OnLabConnectionWizard, UnwritableServerListStaysOnVerifyWithTheStoresLine)
{
    // A file where the list's folder should be: no account, root neither, can write the list there.
    QFile blocker(m_home.filePath(u"blocked"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_serversPath = m_home.filePath(u"blocked/servers.json"_s);
    ASSERT_TRUE(runWizard());
    EXPECT_EQ(kinds(), QList<Kind>(4, Kind::passed)) << rows();
    EXPECT_EQ(m_wizard->machine().step, WizardStep::verify);
    ASSERT_TRUE(m_wizard->saveError());
    EXPECT_TRUE(m_wizard->saveError()->startsWith(u"Could not save SSH server: "_s))
        << m_wizard->saveError()->toStdString();
    EXPECT_EQ(m_wizard->saveError(), m_store->lastError());
    EXPECT_TRUE(m_wizard->canRetry());
    EXPECT_FALSE(m_wizard->savedServer());
    // The password was saved for the record's account before the checks; with no record it goes again.
    const KeychainPasswordStore keyring(test::ownKeyringItems());
    const bool gone = QTest::qWaitFor(
        [&] { return awaitLab(keyring.passwordAsync(m_wizard->buildServerConfig())) == PasswordRead(std::nullopt); },
        10000);
    awaitLab(m_passwords->deletePasswordAsync(m_wizard->buildServerConfig()));
    EXPECT_TRUE(gone) << "the password of a run without a record stays in the keyring";
}

} // namespace
