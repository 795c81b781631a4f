// The runner against the test lab's OpenSSH server, with the real /usr/bin/ssh.
#include "ssh/SSHCommandRunner.h"

#include "LabEnvironment.h"
#include "collection/TelemetryCommand.h"
#include "concurrent/WaitForResult.h"
#include "secrets/InMemorySecretStore.h"
#include "ssh/SSHArgumentCheck.h"
#include "ssh/SSHChild.h"
#include "support/LabShell.h"
#include "support/OwnKeyringItems.h"
#include "support/RunnerTestSupport.h"
#include "text/ShellQuote.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kestrov;
using kestrov::test::ScopedEnvironmentVariable;
using ::testing::IsEmpty;

namespace {

QString labValue(const char* name)
{
    return test::LabEnvironment::current().valueOr(QString::fromUtf8(name), {});
}

// The ssh children of this process that exist, zombies included.
QStringList sshChildren()
{
    QStringList children;
    const QString self = QString::number(::getpid());
    QDirIterator proc(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (proc.hasNext()) {
        QFile stat(proc.next() + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid ...
        const QString line = QString::fromUtf8(stat.readAll());
        const qsizetype close = line.lastIndexOf(u')');
        const QStringList rest = line.mid(close + 2).split(u' ');
        const QString comm = line.mid(line.indexOf(u'(') + 1, close - line.indexOf(u'(') - 1);
        if (rest.size() > 1 && rest[1] == self && comm == u"ssh")
            children << line.left(close + 3);
    }
    return children;
}

// "Master running (pid=N)" of the control master behind `socket`, or an empty text.
QString masterStatus(const QString& socket)
{
    QProcess ssh;
    ssh.setStandardInputFile(QProcess::nullDevice());
    ssh.start(QStringLiteral("/usr/bin/ssh"),
              {QStringLiteral("-o"), QStringLiteral("ControlPath=") + socket, QStringLiteral("-O"),
               QStringLiteral("check"), QStringLiteral("kestrov-test")});
    if (!ssh.waitForFinished(10000) || ssh.exitCode() != 0)
        return {};
    return QString::fromUtf8(ssh.readAllStandardError()).trimmed();
}

// Runs a helper tool to its end, its output discarded; its exit code, or -1.
int runQuietly(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start(program, arguments);
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit)
        return -1;
    return tool.exitCode();
}

// A second OpenSSH server of the test's own, on a free loopback port, that lets the lab's key account
// in and gives its commands only the system's tools: a server without nvidia-smi. It ends with the
// object and takes its host key out of the known_hosts file that ssh wrote it to.
class ServerWithoutGPUTools {
public:
    // Empty when it runs, else why it could not start.
    QString start(const QString& user, const QString& publicKey)
    {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return QStringLiteral("no free port");
        m_port = probe.serverPort();
        probe.close();

        // sshd reads the authorized keys as the account it logs in, so those must be readable.
        QFile::setPermissions(m_dir.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        const QString hostKey = m_dir.filePath(QStringLiteral("host_key"));
        if (runQuietly(QStringLiteral("ssh-keygen"),
                       {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"),
                        QString(), QStringLiteral("-f"), hostKey})
            != 0)
            return QStringLiteral("ssh-keygen failed");
        const QString authorizedKeys = m_dir.filePath(QStringLiteral("authorized_keys"));
        if (!QFile::copy(publicKey, authorizedKeys))
            return QStringLiteral("cannot copy ") + publicKey;
        QFile::setPermissions(authorizedKeys,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        const QString config = m_dir.filePath(QStringLiteral("sshd_config"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write ") + config;
        file.write(
            QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2\nPidFile none\nAuthorizedKeysFile %3\n"
                           "StrictModes no\nAllowUsers %4\nPubkeyAuthentication yes\nPasswordAuthentication no\n"
                           "KbdInteractiveAuthentication no\nUsePAM no\nSetEnv PATH=/usr/local/bin:/usr/bin:/bin\n")
                .arg(m_port)
                .arg(hostKey, authorizedKeys, user)
                .toUtf8());
        file.close();

        m_sshd.setProcessChannelMode(QProcess::MergedChannels);
        m_sshd.start(QStringLiteral("/usr/sbin/sshd"),
                     {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), config});
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (m_sshd.state() == QProcess::NotRunning)
                return QStringLiteral("sshd ended: ") + QString::fromUtf8(m_sshd.readAll());
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(100))
                return {};
            QThread::msleep(50);
        }
        return QStringLiteral("sshd does not listen");
    }

    ~ServerWithoutGPUTools()
    {
        if (m_sshd.state() != QProcess::NotRunning) {
            m_sshd.terminate();
            m_sshd.waitForFinished(5000);
        }
        if (m_port == 0)
            return;
        const passwd* account = ::getpwuid(::getuid());
        if (!account)
            return;
        const QString knownHosts = QString::fromLocal8Bit(account->pw_dir) + QStringLiteral("/.ssh/known_hosts");
        const bool hadBackup = QFileInfo::exists(knownHosts + QStringLiteral(".old"));
        runQuietly(QStringLiteral("ssh-keygen"),
                   {QStringLiteral("-q"), QStringLiteral("-R"), QStringLiteral("[127.0.0.1]:%1").arg(m_port),
                    QStringLiteral("-f"), knownHosts});
        if (!hadBackup)
            QFile::remove(knownHosts + QStringLiteral(".old"));
    }

    quint16 port() const { return m_port; }

private:
    QTemporaryDir m_dir;
    QProcess m_sshd;
    quint16 m_port = 0;
};

class OnLabSSHRunner : public test::LabRunnerTest {
protected:
    CommandOutput run(const QString& command,
                      const ServerConfig& server,
                      double timeout = 30,
                      const std::optional<QString>& passwordOverride = std::nullopt,
                      const std::optional<QString>& remoteInput = std::nullopt) const
    {
        return waitForResult(m_runner.runAsync(command, server, timeout, passwordOverride, remoteInput));
    }
};

TEST_F(OnLabSSHRunner, KeyLoginReturnsTheStandardOutputWithItsLineBreak)
{
    EXPECT_EQ(run(QStringLiteral("printf 'one line\\n'; printf 'noise\\n' >&2"), m_server),
              CommandOutput(QStringLiteral("one line\n")));
}

TEST_F(OnLabSSHRunner, InvalidUTF8IsReplacedNotDropped)
{
    EXPECT_EQ(run(QStringLiteral("printf 'caf\\303 ok\\n'"), m_server), CommandOutput(u"caf\uFFFD ok\n"_qs));
}

TEST_F(OnLabSSHRunner, NonZeroExitCarriesTheStatusAndTheExactStandardError)
{
    const CommandOutput output
        = run(QStringLiteral("printf 'some output\\n'; printf 'broken: it is\\n' >&2; exit 3"), m_server);
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error(), RunnerError::ssh(SSHError::nonZeroExit(3, QStringLiteral("broken: it is\n"))));
    EXPECT_EQ(description(output.error()), QStringLiteral("SSH exited with code 3: broken: it is\n"));
}

TEST_F(OnLabSSHRunner, RemoteInputArrivesByteForByteAndThenEnds)
{
    const QString small = u"first line\nquotes ' \" $HOME `x` ünïcødé ✓\n\nno line break at the end"_qs;
    EXPECT_EQ(run(QStringLiteral("cat"), m_server, 30, std::nullopt, small), CommandOutput(small));

    // Far more than a pipe holds: written while the child runs, never blocking the runner.
    const QString large = QString(u'x').repeated(1 << 20) + u'\n';
    EXPECT_EQ(run(QStringLiteral("wc -c"), m_server, 30, std::nullopt, large),
              CommandOutput(QStringLiteral("1048577\n")));
}

TEST_F(OnLabSSHRunner, WithoutRemoteInputTheCommandSeesTheEndOfItsInputAtOnce)
{
    EXPECT_EQ(run(QStringLiteral("cat; echo done"), m_server), CommandOutput(QStringLiteral("done\n")));
}

TEST_F(OnLabSSHRunner, HangingCommandTimesOutAndTheChildIsReaped)
{
    QElapsedTimer clock;
    clock.start();
    const CommandOutput output = run(QStringLiteral("sleep 30"), m_server, 2);
    const qint64 elapsed = clock.elapsed();
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error(), RunnerError::ssh(SSHError::timeout()));
    EXPECT_EQ(description(output.error()), QStringLiteral("The SSH command timed out."));
    EXPECT_GE(elapsed, 2000);
    EXPECT_LT(elapsed, 10000) << "the child was not ended after its time-out";
    EXPECT_THAT(sshChildren(), IsEmpty()) << "an ssh child is still running or was never reaped";
}

TEST_F(OnLabSSHRunner, ConnectionTestFindsTheHostNameAndNvidiaSmi)
{
    const ConnectionTestOutcome result = waitForResult(m_runner.testConnectionAsync(m_server, std::nullopt));
    ASSERT_TRUE(result) << description(result.error()).toStdString();
    EXPECT_EQ(result->serverName, QStringLiteral("kestrov-lab"));
    EXPECT_EQ(result->hostname, QSysInfo::machineHostName());
    EXPECT_EQ(result->nvidiaSMIPath, labValue("KESTROV_LAB_BIN") + QStringLiteral("/nvidia-smi"));
    EXPECT_EQ(result->message, QStringLiteral("SSH works and nvidia-smi is available."));
}

TEST_F(OnLabSSHRunner, ConnectionTestSaysSoWhenNvidiaSmiIsMissing)
{
    ServerWithoutGPUTools bare;
    const QString why = bare.start(m_server.user, *m_server.identityFile + QStringLiteral(".pub"));
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    ServerConfig server = m_server;
    server.port = bare.port();
    const ConnectionTestOutcome result = waitForResult(m_runner.testConnectionAsync(server, std::nullopt));
    ASSERT_TRUE(result) << description(result.error()).toStdString();
    EXPECT_EQ(*result,
              (SSHConnectionTestResult{QStringLiteral("kestrov-lab"), QSysInfo::machineHostName(), std::nullopt,
                                       QStringLiteral("SSH works. nvidia-smi was not found on PATH, so GPU "
                                                      "telemetry may be unavailable.")}));
    m_folders.endControlMasters();
}

TEST_F(OnLabSSHRunner, LaterCallsRideTheControlMasterOfTheFirst)
{
    ASSERT_EQ(run(QStringLiteral("echo first"), m_server), CommandOutput(QStringLiteral("first\n")));
    const QStringList sockets = m_folders.controlSockets();
    ASSERT_EQ(sockets.size(), 1) << "no control socket in " << SSHCommandRunner::controlDirectory().toStdString();
    const QString master = masterStatus(sockets.first());
    EXPECT_THAT(master.toStdString(), ::testing::StartsWith("Master running"));

    // Without a usable key and in batch mode, only the master can let this call in.
    ServerConfig keyless = m_server;
    keyless.identityFile = QStringLiteral("/nonexistent/key");
    EXPECT_EQ(run(QStringLiteral("echo second"), keyless), CommandOutput(QStringLiteral("second\n")));
    EXPECT_EQ(m_folders.controlSockets(), sockets);
    EXPECT_EQ(masterStatus(sockets.first()), master) << "a new master replaced the first";

    EXPECT_EQ(kestrov::test::modeOf(SSHCommandRunner::controlDirectory()), 0700);
}

// ssh ending does not end a command without a terminal: the server's own time limit does, so a hung
// tool leaves no copy behind pass after pass.
class OnLabRemoteTimeLimit : public OnLabSSHRunner {
protected:
    // A sleep no other test runs, found by its exact command line.
    const QString m_sleeper = QStringLiteral("sleep %1.%2")
                                  .arg(3000 + QRandomGenerator::global()->bounded(1000))
                                  .arg(QRandomGenerator::global()->bounded(1000000));

    // Whether the sleeper runs on the server as `owner`; nothing when the server could not be asked.
    std::optional<bool> sleeping(const QString& owner) const
    {
        const CommandOutput found
            = run(QStringLiteral("pgrep -u ") + ShellQuote::quoted(owner) + QStringLiteral(" -f -x ")
                      + ShellQuote::quoted(m_sleeper) + QStringLiteral(" || true"),
                  m_server);
        if (!found)
            return std::nullopt;
        return !found->trimmed().isEmpty();
    }

    // Runs the sleeper through `call` on `server` with a time-out of 4 s: it must run, time out, and be
    // gone from the server soon. The command leaves a mark in a folder of this machine, where the lab's
    // server runs, before it sleeps, so that it ran is known afterwards, however slowly a busy machine
    // answers; the master is opened first, so the time-out is spent on the command, not on signing in.
    void expectGoneAfterTimeOut(const ServerConfig& server,
                                const QString& owner,
                                const std::function<QFuture<CommandOutput>(const QString&)>& call) const
    {
        QTemporaryDir marks;
        ASSERT_TRUE(marks.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(marks.path()).constData(), 0777),
                  0); // the server's account writes the mark
        const QString mark = marks.filePath(QStringLiteral("ran"));
        ASSERT_EQ(run(QStringLiteral("true"), server), CommandOutput(QString()));

        const QFuture<CommandOutput> answer = call(QStringLiteral(": > ") + ShellQuote::quoted(mark)
                                                   + QStringLiteral("; ") + m_sleeper + QStringLiteral("; echo never"));
        EXPECT_EQ(waitForResult(answer), CommandOutput(std::unexpected(RunnerError::ssh(SSHError::timeout()))));
        ASSERT_TRUE(QFile::exists(mark)) << "the command never ran";

        QElapsedTimer clock;
        clock.start();
        std::optional<bool> stillSleeping;
        while (stillSleeping != false && clock.elapsed() < 20000) {
            QThread::msleep(250);
            stillSleeping = sleeping(owner);
        }
        EXPECT_EQ(stillSleeping, false) << "\"" << m_sleeper.toStdString() << "\" still runs on the server";
    }
};

TEST_F(OnLabRemoteTimeLimit, ATimedOutCommandIsGoneFromTheServerSoonAfter)
{
    expectGoneAfterTimeOut(m_server, m_server.user,
                           [this](const QString& command) { return m_runner.runAsync(command, m_server, 4); });
}

// Root's command, which the account's limit cannot end, started as the collector starts it: sudo
// reading its password from the standard input that followed the command.
TEST_F(OnLabRemoteTimeLimit, ATimedOutCommandUnderSudoIsGoneFromTheServerSoonAfter)
{
    KESTROV_LAB_VALUE_OR_SKIP(user, "KESTROV_LAB_PASSWORD_USER");
    KESTROV_LAB_VALUE_OR_SKIP(password, "KESTROV_LAB_PASSWORD");
    ServerConfig sudoServer = m_server;
    sudoServer.user = user;
    sudoServer.sudoEnabled = true;
    expectGoneAfterTimeOut(sudoServer, QStringLiteral("root"), [&](const QString& command) {
        return m_runner.runAsync(telemetryCommandLine(command, true, true, 4), sudoServer, 4, std::nullopt,
                                 password + u'\n');
    });
}

// A command that floods its output is stopped soon after the limit, well before its time-out, and
// the other commands riding the same control master are not harmed.
TEST_F(OnLabSSHRunner, AFloodingCommandIsStoppedAndTheMasterKeepsServingTheOthers)
{
    ASSERT_EQ(run(QStringLiteral("echo first"), m_server), CommandOutput(QStringLiteral("first\n")));
    const QStringList sockets = m_folders.controlSockets();
    ASSERT_EQ(sockets.size(), 1);
    const QString master = masterStatus(sockets.first());

    const QFuture<CommandOutput> beside = m_runner.runAsync(QStringLiteral("sleep 3; echo beside"), m_server, 120);
    QElapsedTimer clock;
    clock.start();
    const CommandOutput flood = run(QStringLiteral("yes 'a line of a tool that floods its output'"), m_server, 120);
    EXPECT_LT(clock.elapsed(), 60000);
    ASSERT_FALSE(flood);
    EXPECT_EQ(flood.error(), RunnerError::outputTooLarge(SSHChild::outputLimitBytes));
    EXPECT_EQ(waitForResult(beside), CommandOutput(QStringLiteral("beside\n")));
    EXPECT_EQ(run(QStringLiteral("echo after"), m_server), CommandOutput(QStringLiteral("after\n")));
    EXPECT_EQ(masterStatus(sockets.first()), master) << "the flood cost the master";
}

// An open master lets any later command in; the connection test must not lean on it.
TEST_F(OnLabSSHRunner, ConnectionTestSignsInOnItsOwnWhileAMasterIsOpen)
{
    ASSERT_EQ(run(QStringLiteral("echo first"), m_server), CommandOutput(QStringLiteral("first\n")));
    ASSERT_EQ(m_folders.controlSockets().size(), 1);

    ServerConfig keyless = m_server;
    keyless.identityFile = QStringLiteral("/nonexistent/key");
    const ConnectionTestOutcome refused = waitForResult(m_runner.testConnectionAsync(keyless, std::nullopt));
    ASSERT_FALSE(refused) << "a missing key passed the connection test";
    ASSERT_TRUE(refused.error().isSSH(SSHError::Kind::nonZeroExit)) << description(refused.error()).toStdString();
    EXPECT_EQ(refused.error().sshError->status, 255);

    const ConnectionTestOutcome signedIn = waitForResult(m_runner.testConnectionAsync(m_server, std::nullopt));
    EXPECT_TRUE(signedIn) << description(signedIn.error()).toStdString();
    EXPECT_EQ(m_folders.controlSockets().size(), 1) << "the connection test made a master";
}

TEST_F(OnLabSSHRunner, FiftyCommandsAtOnceAllAnswerWithTheirOwnOutput)
{
    QList<QFuture<CommandOutput>> calls;
    for (int i = 0; i < 50; ++i)
        calls << m_runner.runAsync(QStringLiteral("sleep 1; echo %1").arg(i), m_server, 60);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(waitForResult(calls[i]), CommandOutput(QString::number(i) + u'\n')) << "command " << i;
}

// ssh makes "<folder>/<40 hex digits>.<16 characters>" while a master starts: a home folder whose
// control folder just fits still works, one byte more is refused with a message instead of an ssh
// failure.
TEST_F(OnLabSSHRunner, ControlSocketPathUpToTheSystemLimitWorks)
{
    const QString suffix = QStringLiteral("/.kestrov/ssh-control");
    const qsizetype fixed = SSHArgumentCheck::controlSocketPathLength(m_folders.home() + QStringLiteral("/h") + suffix);
    const QString longest
        = m_folders.home() + QStringLiteral("/h") + QString(u'x').repeated(SSHArgumentCheck::socketPathLimit() - fixed);
    ASSERT_TRUE(QDir().mkpath(longest));
    {
        ScopedEnvironmentVariable home("HOME", longest.toUtf8());
        ASSERT_EQ(SSHArgumentCheck::controlSocketPathLength(SSHCommandRunner::controlDirectory()),
                  SSHArgumentCheck::socketPathLimit());
        EXPECT_EQ(run(QStringLiteral("echo fits"), m_server), CommandOutput(QStringLiteral("fits\n")));
        EXPECT_EQ(m_folders.controlSockets().size(), 1);
        m_folders.endControlMasters();
    }
    const QString tooLong = longest + u'x';
    ASSERT_TRUE(QDir().mkpath(tooLong));
    ScopedEnvironmentVariable home("HOME", tooLong.toUtf8());
    const CommandOutput output = run(QStringLiteral("echo too long"), m_server);
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error().kind, RunnerError::Kind::controlPathTooLong) << description(output.error()).toStdString();
    EXPECT_FALSE(QFileInfo::exists(tooLong + suffix)) << "nothing is created";
}

// Password sign-in: the lab's password account accepts the password and the lab's key, so these
// records carry no key. The runner's own store is empty unless a test says otherwise.
class OnLabSSHRunnerPassword : public OnLabSSHRunner {
protected:
    void SetUp() override
    {
        OnLabSSHRunner::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        KESTROV_LAB_VALUE_OR_SKIP(user, "KESTROV_LAB_PASSWORD_USER");
        KESTROV_LAB_VALUE_OR_SKIP(password, "KESTROV_LAB_PASSWORD");
        m_password = password;
        m_server.user = user;
        m_server.identityFile.reset();
    }

    CommandOutput runWithPassword(const std::optional<QString>& override = std::nullopt,
                                  const ServerConfig* server = nullptr,
                                  const SSHCommandRunner* runner = nullptr)
    {
        const CommandOutput output = waitForResult(
            (runner ? *runner : m_runner)
                .runAsync(QStringLiteral("cat; id -un"), server ? *server : m_server, 30, override, std::nullopt));
        // Each sign-in on its own connection: a master of an earlier call would let any password in.
        m_folders.endControlMasters();
        return output;
    }

    QString userLine() const { return m_server.user + u'\n'; }

    QString m_password;
};

// The saved password comes from the lab's Secret Service. Every step reads it through a store of its
// own, so the answer is the service's and not a remembered one; the item is this test program's own,
// so tests running beside it cannot change it underneath.
TEST_F(OnLabSSHRunnerPassword, SavedPasswordInTheSecretServiceSignsInAndAnOverrideWinsOverIt)
{
    KESTROV_LAB_VALUE_OR_SKIP(bus, "KESTROV_LAB_DBUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.toUtf8());
    const auto secretService = test::ownKeyringItems();
    const KeychainPasswordStore saved(secretService);
    const auto freshRunner = [&secretService] { return SSHCommandRunner(KeychainPasswordStore(secretService)); };
    const QString wrong = m_password + QStringLiteral("-wrong");

    ASSERT_TRUE(saved.savePassword(m_password, m_server));
    const SSHCommandRunner first = freshRunner();
    EXPECT_EQ(runWithPassword(std::nullopt, nullptr, &first), CommandOutput(userLine()));

    ASSERT_TRUE(saved.savePassword(wrong, m_server));
    const SSHCommandRunner second = freshRunner();
    EXPECT_EQ(runWithPassword(m_password, nullptr, &second), CommandOutput(userLine()));

    ASSERT_TRUE(saved.savePassword(m_password, m_server));
    const SSHCommandRunner third = freshRunner();
    const CommandOutput wrongOverride = runWithPassword(wrong, nullptr, &third);
    ASSERT_FALSE(wrongOverride);
    EXPECT_TRUE(wrongOverride.error().isSSH(SSHError::Kind::nonZeroExit))
        << description(wrongOverride.error()).toStdString();

    EXPECT_TRUE(saved.deletePassword(m_server));
}

TEST_F(OnLabSSHRunnerPassword, RecordPasswordIsTrimmedAndUsedWhenNoneIsSaved)
{
    ServerConfig withPassword = m_server;
    withPassword.password = QStringLiteral("  ") + m_password + QStringLiteral("\n");
    EXPECT_EQ(runWithPassword(std::nullopt, &withPassword), CommandOutput(userLine()));
}

TEST_F(OnLabSSHRunnerPassword, WithoutAnyPasswordSSHFailsInsteadOfPrompting)
{
    const CommandOutput output = runWithPassword();
    ASSERT_FALSE(output);
    ASSERT_TRUE(output.error().isSSH(SSHError::Kind::nonZeroExit)) << description(output.error()).toStdString();
    EXPECT_EQ(output.error().sshError->status, 255);
    EXPECT_THAT(output.error().sshError->standardError.toStdString(), ::testing::HasSubstr("Permission denied"));
}

TEST_F(OnLabSSHRunnerPassword, ConnectionTestWithAWrongPasswordFailsWhileAMasterIsOpen)
{
    ASSERT_EQ(waitForResult(m_runner.runAsync(QStringLiteral("id -un"), m_server, 30, m_password, std::nullopt)),
              CommandOutput(userLine()));
    ASSERT_EQ(m_folders.controlSockets().size(), 1);

    const ConnectionTestOutcome wrong
        = waitForResult(m_runner.testConnectionAsync(m_server, m_password + QStringLiteral("-wrong")));
    ASSERT_FALSE(wrong) << "a wrong password passed the connection test";
    EXPECT_TRUE(wrong.error().isSSH(SSHError::Kind::nonZeroExit)) << description(wrong.error()).toStdString();
    const ConnectionTestOutcome right = waitForResult(m_runner.testConnectionAsync(m_server, m_password));
    EXPECT_TRUE(right) << description(right.error()).toStdString();
}

// The ssh that a jump host needs is started by the child's own ssh and inherits its environment, password and all.
// Whatever that ssh asks (here whether to trust the jump host's key, which this account has never seen), it gets
// no answer and no password: it fails at once instead of being handed the password over and over.
TEST_F(OnLabSSHRunnerPassword, AJumpHostsSSHIsGivenNoPassword)
{
    KESTROV_LAB_VALUE_OR_SKIP(port, "KESTROV_LAB_SSH_PORT");
    ServerConfig viaJump = m_server;
    // Another name of the same server: ssh refuses a jump host that is its own target.
    viaJump.proxyJump = m_server.user + QStringLiteral("@localhost:") + port;
    QElapsedTimer clock;
    clock.start();
    const CommandOutput output = runWithPassword(m_password, &viaJump);
    ASSERT_FALSE(output);
    ASSERT_TRUE(output.error().isSSH(SSHError::Kind::nonZeroExit)) << description(output.error()).toStdString();
    EXPECT_EQ(output.error().sshError->status, 255);
    // Answered with the password, the question came back again and again until the command timed out.
    EXPECT_LT(clock.elapsed(), 15000);
}

TEST_F(OnLabSSHRunnerPassword, WrongPasswordFailsAfterOneAttempt)
{
    KESTROV_LAB_VALUE_OR_SKIP(sshdLog, "KESTROV_LAB_SSHD_LOG");
    QFile log(sshdLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    log.seek(log.size());

    const CommandOutput output = runWithPassword(m_password + QStringLiteral("-wrong"));
    ASSERT_FALSE(output);
    ASSERT_TRUE(output.error().isSSH(SSHError::Kind::nonZeroExit)) << description(output.error()).toStdString();
    const SSHError& error = *output.error().sshError;
    EXPECT_EQ(error.status, 255);
    EXPECT_THAT(error.standardError.toStdString(), ::testing::HasSubstr("Permission denied"));
    EXPECT_EQ(description(output.error()), QStringLiteral("SSH exited with code 255: ") + error.standardError);

    // sshd logs every rejected password with the client's port: one connection, one attempt.
    const QString lines = QString::fromUtf8(log.readAll());
    static const QRegularExpression failed(
        QStringLiteral("Failed password for %1 from \\S+ port (\\d+)").arg(QRegularExpression::escape(m_server.user)));
    QMap<QString, int> attemptsPerConnection;
    for (auto match = failed.globalMatch(lines); match.hasNext();)
        ++attemptsPerConnection[match.next().captured(1)];
    ASSERT_FALSE(attemptsPerConnection.isEmpty()) << lines.toStdString();
    for (auto it = attemptsPerConnection.cbegin(); it != attemptsPerConnection.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << "connection from port " << it.key().toStdString();
}

} // namespace
