// The runner's argument list, and its children as a stand-in ssh (tests/data/fake-ssh) sees them:
// environment, askpass script, standard input, files, exit status and the time-out sequence. The
// real ssh and server are in OnLabSSHRunnerTest.cpp.
#include "ssh/SSHCommandRunner.h"

#include "concurrent/WaitForResult.h"
#include "secrets/InMemorySecretStore.h"
#include "ssh/AskpassScript.h"
#include "ssh/RemoteTimeLimit.h"
#include "ssh/SSHChild.h"
#include "support/RunnerTestSupport.h"
#include "support/SSHCases.h"
#include "text/ShellQuote.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>

using namespace kestrov;
using kestrov::test::exampleServer;
using kestrov::test::FakeSSHRecord;
using kestrov::test::modeOf;
using kestrov::test::optionalText;
using kestrov::test::PasswordCase;
using kestrov::test::passwordCases;
using kestrov::test::passwordOptions;
using kestrov::test::replacedAt;
using kestrov::test::RunnerFolders;
using kestrov::test::ScopedEnvironmentVariable;
using kestrov::test::SSHArgumentsCase;
using kestrov::test::sshArgumentsCases;
using kestrov::test::sshOptions;
using kestrov::test::UnusableServerCase;
using kestrov::test::unusableServerCases;
using kestrov::test::withReplacedOptions;
using ::testing::IsEmpty;

namespace {

// ---- Argument list ----

const QStringList head = sshOptions({"BatchMode=yes", "ConnectTimeout=8", "ServerAliveInterval=10",
                                     "ServerAliveCountMax=1", "ControlMaster=auto", "ControlPersist=60",
                                     "ControlPath={home}/.kestrov/ssh-control/%C", "StrictHostKeyChecking=accept-new"});
const QStringList passwordHead = replacedAt(head, 1, "BatchMode=no") + passwordOptions();
const QString command = QStringLiteral("uptime; echo 'a b'");

class SSHRunnerArguments : public ::testing::TestWithParam<SSHArgumentsCase> { };

TEST_P(SSHRunnerArguments, AreTheOptionsInOrderThenPortDestinationAndCommand)
{
    const SSHArgumentsCase& c = GetParam();
    ScopedEnvironmentVariable home("HOME", "/home/alice");
    ServerConfig server = exampleServer();
    c.change(server);
    QStringList expected = withReplacedOptions(c.hasPassword ? passwordHead : head, c) + c.keyAndJumpHost
        + c.destination + QStringList{command};
    expected.replaceInStrings(QStringLiteral("{home}"), QStringLiteral("/home/alice"));
    EXPECT_EQ(SSHCommandRunner::makeArguments(command, server, c.hasPassword), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SSHRunnerArguments, ::testing::ValuesIn(sshArgumentsCases()), [](const auto& info) {
    return std::string(info.param.name);
});

TEST(SSHRunnerControlPath, ExpandsTheHomeFolderItself)
{
    ScopedEnvironmentVariable home("HOME", "/tmp/somebody");
    EXPECT_EQ(SSHCommandRunner::controlDirectory(), QStringLiteral("/tmp/somebody/.kestrov/ssh-control"));
}

// ---- Children, through the stand-in ssh ----

class SSHRunnerChild : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folders.isValid()); }

    void TearDown() override { EXPECT_THAT(m_folders.leftoverFiles(), IsEmpty()) << "the runner left temporary files"; }

    SSHCommandRunner runner(const QString& executable = fakeSSH()) const
    {
        return SSHCommandRunner(KeychainPasswordStore(m_secrets), executable);
    }

    static QString fakeSSH() { return kestrov::test::fakeSSH(); }

    CommandOutput run(const QString& command,
                      double timeout = 20,
                      const std::optional<QString>& passwordOverride = std::nullopt,
                      const std::optional<QString>& remoteInput = std::nullopt,
                      const ServerConfig& server = exampleServer()) const
    {
        return waitForResult(runner().runAsync(command, server, timeout, passwordOverride, remoteInput));
    }

    FakeSSHRecord record() const { return FakeSSHRecord::read(m_recordPath); }

    // Nothing of a call that failed early: no control folder, no temporary file, no child.
    void expectNothingCreated() const
    {
        EXPECT_FALSE(QFileInfo::exists(m_folders.home() + QStringLiteral("/.kestrov")));
        EXPECT_FALSE(QFileInfo::exists(m_recordPath)) << "ssh was started";
    }

    RunnerFolders m_folders;
    const QString m_recordPath = m_folders.home() + QStringLiteral("/record");
    ScopedEnvironmentVariable m_recordVariable{"KESTROV_FAKE_SSH_RECORD", m_recordPath.toUtf8()};
    std::shared_ptr<InMemorySecretStore> m_secrets = std::make_shared<InMemorySecretStore>();
};

TEST_F(SSHRunnerChild, OutputIsReturnedFromAFileThatOnlyTheUserCanRead)
{
    EXPECT_EQ(run(QStringLiteral("printf 'a line\\n'")), CommandOutput(QStringLiteral("a line\n")));
    const FakeSSHRecord r = record();
    EXPECT_EQ(r.arguments,
              SSHCommandRunner::makeArguments(
                  RemoteTimeLimit::limited(QStringLiteral("printf 'a line\\n'"), 20, std::nullopt).commandLine,
                  exampleServer()));
    EXPECT_THAT(
        QFileInfo(r.value("stdout")).fileName().toStdString(),
        ::testing::MatchesRegex("kestrov-stdout-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.log"));
    EXPECT_EQ(QFileInfo(r.value("stdout")).path(), m_folders.privateFolder());
    EXPECT_EQ(r.value("stdout-mode"), QStringLiteral("600"));
    EXPECT_EQ(r.value("stderr-mode"), QStringLiteral("600"));
    EXPECT_EQ(r.value("folder-mode"), QStringLiteral("700"));
    EXPECT_EQ(modeOf(SSHCommandRunner::controlDirectory()), 0700);
    EXPECT_EQ(modeOf(m_folders.home() + QStringLiteral("/.kestrov")), 0700);
}

// ssh reads the command from a pipe of its own, never the program's terminal; the command finds its
// input ended right after it.
TEST_F(SSHRunnerChild, WithoutRemoteInputTheCommandReadsNothing)
{
    EXPECT_EQ(run(QStringLiteral("cat; echo end")), CommandOutput(QStringLiteral("end\n")));
    EXPECT_THAT(record().value("stdin").toStdString(), ::testing::StartsWith("pipe:"));
    // Also when a password makes ssh ask through the askpass script.
    EXPECT_EQ(run(QStringLiteral("cat; echo end"), 20, QStringLiteral("secret")),
              CommandOutput(QStringLiteral("end\n")));
    EXPECT_THAT(record().value("stdin").toStdString(), ::testing::StartsWith("pipe:"));
}

TEST_F(SSHRunnerChild, RemoteInputArrivesOnAPipeAsUTF8)
{
    const QString input = QStringLiteral("sudo-password ü ' \"\nsecond");
    EXPECT_EQ(run(QStringLiteral("od -An -tx1 | tr -d ' \\n'"), 20, std::nullopt, input),
              CommandOutput(QString::fromLatin1(input.toUtf8().toHex())));
    EXPECT_THAT(record().value("stdin").toStdString(), ::testing::StartsWith("pipe:"));
}

// The rest of the input meets a closed pipe: that must neither stop this program nor the answer.
TEST_F(SSHRunnerChild, RemoteInputTheCommandNeverReadsIsDropped)
{
    const QString input = QString(u'x').repeated(4 << 20);
    EXPECT_EQ(run(QStringLiteral("echo gone"), 20, std::nullopt, input), CommandOutput(QStringLiteral("gone\n")));
}

TEST_F(SSHRunnerChild, NonZeroExitCarriesTheStatusAndTheStandardErrorUnchanged)
{
    const CommandOutput output = run(QStringLiteral("printf 'out\\n'; printf ' bad: ü \\r\\n' >&2; exit 3"));
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error(), RunnerError::ssh(SSHError::nonZeroExit(3, QStringLiteral(" bad: ü \r\n"))));
    EXPECT_EQ(description(output.error()), QStringLiteral("SSH exited with code 3:  bad: ü \r\n"));
}

TEST_F(SSHRunnerChild, AChildKilledByASignalIsNeverASuccess)
{
    const CommandOutput output = run(QStringLiteral("printf 'partial\\n'; kill -TERM $$"));
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error(), RunnerError::ssh(SSHError::nonZeroExit(15, QString())));
}

TEST_F(SSHRunnerChild, InvalidUTF8InOutputAndErrorIsReplacedNotDropped)
{
    EXPECT_EQ(run(QStringLiteral("printf 'ok \\377 end\\n'")), CommandOutput(u"ok \uFFFD end\n"_qs));
    const CommandOutput failed = run(QStringLiteral("printf 'bad \\377\\n' >&2; exit 1"));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().sshError->standardError, u"bad \uFFFD\n"_qs);
}

// A child that ignores SIGTERM and SIGINT: terminate, one second of grace, interrupt, then SIGKILL,
// and the call answers only once the child is gone.
TEST_F(SSHRunnerChild, TimeOutEndsEvenAChildThatIgnoresTermAndInt)
{
    ScopedEnvironmentVariable stubborn("KESTROV_FAKE_SSH_STUBBORN", QByteArray("1"));
    QElapsedTimer clock;
    clock.start();
    const CommandOutput output = run(QStringLiteral("exec sleep 30"), 1);
    const qint64 elapsed = clock.elapsed();
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error(), RunnerError::ssh(SSHError::timeout()));
    EXPECT_GE(elapsed, 2000) << "the grace second was skipped";
    EXPECT_LT(elapsed, 15000);
    const QString pid = record().value("pid");
    ASSERT_FALSE(pid.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + pid)) << "the child still exists (or was not reaped)";
}

TEST_F(SSHRunnerChild, TimeOutOfAChildThatEndsOnTerm)
{
    const CommandOutput output = run(QStringLiteral("printf 'discarded\\n'; exec sleep 30"), 1);
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error(), RunnerError::ssh(SSHError::timeout()));
    if (const QString pid = record().value("pid"); !pid.isEmpty()) {
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + pid));
    }
}

TEST_F(SSHRunnerChild, ZeroTimeOutFailsAtOnce)
{
    EXPECT_EQ(run(QStringLiteral("exec sleep 30"), 0),
              CommandOutput(std::unexpected(RunnerError::ssh(SSHError::timeout()))));
}

TEST_F(SSHRunnerChild, MissingSSHFailsBeforeAnythingIsCreated)
{
    const CommandOutput output = waitForResult(
        runner(QStringLiteral("/nonexistent/ssh")).runAsync(QStringLiteral("true"), exampleServer(), 20));
    EXPECT_EQ(output, CommandOutput(std::unexpected(RunnerError::ssh(SSHError::missingSSH()))));
    EXPECT_EQ(description(output.error()), QStringLiteral("The /usr/bin/ssh executable was not found."));
    expectNothingCreated();
}

TEST_F(SSHRunnerChild, AChildThatCannotStartGivesThePlatformErrorNotAnSSHError)
{
    const QString notExecutable = m_folders.home() + QStringLiteral("/ssh");
    QFile file(notExecutable);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const CommandOutput output
        = waitForResult(runner(notExecutable)
                            .runAsync(QStringLiteral("true"), exampleServer(), 20, QStringLiteral("pw"), std::nullopt));
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error().kind, RunnerError::Kind::platform);
    EXPECT_FALSE(output.error().message.isEmpty());
}

class SSHRunnerUnusableServer : public SSHRunnerChild, public ::testing::WithParamInterface<UnusableServerCase> { };

TEST_P(SSHRunnerUnusableServer, FailsWithAMessageAndNeverReachesSSH)
{
    ServerConfig server = exampleServer();
    GetParam().change(server);
    const CommandOutput output = run(QStringLiteral("true"), 20, std::nullopt, std::nullopt, server);
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error(), RunnerError::unusableServer(QString::fromUtf8(GetParam().message)));
    expectNothingCreated();
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         SSHRunnerUnusableServer,
                         ::testing::ValuesIn(unusableServerCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SSHRunnerChild, OrdinaryNamesPass)
{
    ServerConfig server = exampleServer();
    server.host = QStringLiteral("fe80::1%eth0");
    server.user = QStringLiteral("  first.last-2 ");
    server.proxyJump = QStringLiteral(" alice@jump-1.lab:2222,[::1]:22 ");
    EXPECT_EQ(run(QStringLiteral("echo ok"), 20, std::nullopt, std::nullopt, server),
              CommandOutput(QStringLiteral("ok\n")));
}

TEST_F(SSHRunnerChild, AControlFolderThatCannotBeMadeFailsBeforeAnyFile)
{
    QFile blocker(m_folders.home() + QStringLiteral("/.kestrov"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const CommandOutput output = run(QStringLiteral("true"));
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error().kind, RunnerError::Kind::platform);
    EXPECT_THAT(output.error().message.toStdString(), ::testing::HasSubstr(".kestrov"));
    EXPECT_FALSE(QFileInfo::exists(m_recordPath));
}

TEST_F(SSHRunnerChild, AControlFolderPathTooLongForASocketIsRefused)
{
    const QString longHome = m_folders.home() + u'/' + QString(u'h').repeated(80);
    ScopedEnvironmentVariable home("HOME", longHome.toUtf8());
    const CommandOutput output = run(QStringLiteral("true"));
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error().kind, RunnerError::Kind::controlPathTooLong);
    EXPECT_EQ(description(output.error()),
              QStringLiteral("The SSH control socket folder %1/.kestrov/ssh-control has too long a path: ssh needs %2 "
                             "bytes for a socket in it, and this system allows at most 107. Use a home folder with a "
                             "shorter path.")
                  .arg(longHome)
                  .arg(longHome.size() + 21 + 58));
    EXPECT_FALSE(QFileInfo::exists(longHome));
}

TEST_F(SSHRunnerChild, BlockingRunWaitsOnAWorkerThread)
{
    const SSHCommandRunner r = runner();
    const ServerConfig server = exampleServer();
    const CommandOutput output
        = std::async(std::launch::async, [&] { return r.run(QStringLiteral("echo from a worker"), server, 20); }).get();
    EXPECT_EQ(output, CommandOutput(QStringLiteral("from a worker\n")));
}

// ---- Passwords and the askpass script ----

class SSHRunnerPassword : public SSHRunnerChild, public ::testing::WithParamInterface<PasswordCase> { };

TEST_P(SSHRunnerPassword, ComesFromTheFirstSourceThatHasOneAndOnlyThroughTheEnvironment)
{
    const PasswordCase& c = GetParam();
    ServerConfig server = exampleServer();
    std::optional<ScopedEnvironmentVariable> display;
    kestrov::test::setUpPasswordSources(c.sources, server, m_secrets, display);

    const QString command = QStringLiteral("echo signed in");
    ASSERT_EQ(run(command, 20, optionalText(c.override), std::nullopt, server),
              CommandOutput(QStringLiteral("signed in\n")));
    const FakeSSHRecord r = record();
    EXPECT_EQ(r.arguments,
              SSHCommandRunner::makeArguments(RemoteTimeLimit::limited(command, 20, std::nullopt).commandLine, server,
                                              c.signsInWith.has_value()));
    if (!c.signsInWith) {
        EXPECT_FALSE(r.has("askpass"));
        return;
    }
    kestrov::test::expectAskpassSignIn(r, "kestrov-askpass-", *c.signsInWith, c.sources.display,
                                       m_folders.privateFolder());
}

INSTANTIATE_TEST_SUITE_P(Cases, SSHRunnerPassword, ::testing::ValuesIn(passwordCases()), [](const auto& info) {
    return std::string(info.param.name);
});

// The script as ssh runs it: a child of the asking ssh, given the prompt. `depth` 1 is the ssh the program started
// itself; depth 2 is an ssh which that ssh started, as it starts one for a jump host, with the same environment.
struct AskpassCase {
    const char* name;
    int depth;
    const char* prompt;
    bool answers;
};

class SSHRunnerAskpassScript : public ::testing::TestWithParam<AskpassCase> { };

TEST_P(SSHRunnerAskpassScript, AnswersOnlyThePasswordPromptOfTheProgramsOwnSSH)
{
    const AskpassCase& c = GetParam();
    RunnerFolders folders;
    ASSERT_TRUE(folders.isValid());
    const auto script = AskpassScript::make(QStringLiteral("kestrov-term-askpass-"));
    ASSERT_TRUE(script) << script.error().toStdString();
    const auto removeScript = qScopeGuard([&] { QFile::remove(*script); });
    EXPECT_EQ(QFileInfo(*script).path(), folders.privateFolder());
    EXPECT_EQ(modeOf(*script), 0700);

    // Each level is a shell that runs the next as its child (": " after it keeps the shell from replacing itself).
    QString line = QStringLiteral("\"$0\" \"$1\"; :");
    for (int level = 1; level < c.depth; ++level)
        line = QStringLiteral("/bin/sh -c ") + ShellQuote::quoted(line) + QStringLiteral(" \"$0\" \"$1\"; :");
    QProcess ssh;
    const QString password = QStringLiteral(" it's \"$HOME\" ü ");
    ssh.setProcessEnvironment(
        AskpassScript::childEnvironment(QProcessEnvironment::systemEnvironment(), *script, password));
    ssh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line, *script, QString::fromUtf8(c.prompt)});
    ASSERT_TRUE(ssh.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(ssh.readAllStandardOutput()), c.answers ? password + u'\n' : QString());
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    SSHRunnerAskpassScript,
    ::testing::Values(AskpassCase{"ownPasswordPrompt", 1, "ana@gpu-1's password: ", true},
                      AskpassCase{"ownKeyboardInteractivePrompt", 1, "(ana@gpu-1) Password: ", true},
                      AskpassCase{"jumpHostsPasswordPrompt", 2, "ana@jump's password: ", false},
                      AskpassCase{"jumpHostWithTheTargetsVeryPrompt", 2, "ana@gpu-1's password: ", false},
                      AskpassCase{"hostKeyQuestion", 1,
                                  "Are you sure you want to continue connecting (yes/no/[fingerprint])? ", false},
                      AskpassCase{"keyPassphrase", 1, "Enter passphrase for key '/home/ana/.ssh/id': ", false},
                      AskpassCase{"noPrompt", 1, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Connection test ----

struct ConnectionCase {
    const char* name;
    const char* output;
    qint64 connectTimeout;
    SSHConnectionTestResult expected;
};

void PrintTo(const ConnectionCase& c, std::ostream* out)
{
    *out << c.name;
}

const QString withGPU = QStringLiteral("SSH works and nvidia-smi is available.");
const QString withoutGPU
    = QStringLiteral("SSH works. nvidia-smi was not found on PATH, so GPU telemetry may be unavailable.");

class SSHRunnerConnectionTest : public SSHRunnerChild, public ::testing::WithParamInterface<ConnectionCase> { };

TEST_P(SSHRunnerConnectionTest, ReadsHostNameAndNvidiaSmiFromTheOutput)
{
    ScopedEnvironmentVariable output("KESTROV_FAKE_SSH_OUTPUT", QByteArray(GetParam().output));
    ServerConfig server = exampleServer();
    server.connectTimeoutSeconds = GetParam().connectTimeout;
    const ConnectionTestOutcome result = waitForResult(runner().testConnectionAsync(server, std::nullopt));
    ASSERT_TRUE(result) << description(result.error()).toStdString();
    EXPECT_EQ(*result, GetParam().expected);
    EXPECT_EQ(
        record().arguments,
        SSHCommandRunner::makeArguments(
            RemoteTimeLimit::limited(QStringLiteral("printf 'kestrov-ok\\n'; hostname; command -v nvidia-smi || true"),
                                     static_cast<double>(GetParam().connectTimeout + 4), std::nullopt)
                .commandLine,
            server, false, SSHCommandRunner::ConnectionSharing::ownConnection));
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    SSHRunnerConnectionTest,
    ::testing::Values(ConnectionCase{"withNvidiaSmi",
                                     "kestrov-ok\ngpu-node-7\n/usr/bin/nvidia-smi\n",
                                     8,
                                     {QStringLiteral("gpu"), QStringLiteral("gpu-node-7"),
                                      QStringLiteral("/usr/bin/nvidia-smi"), withGPU}},
                      ConnectionCase{"withoutNvidiaSmi",
                                     "kestrov-ok\ngpu-node-7\n",
                                     8,
                                     {QStringLiteral("gpu"), QStringLiteral("gpu-node-7"), std::nullopt, withoutGPU}},
                      ConnectionCase{"onlyTheMarkerGivesTheRecordsHost",
                                     "kestrov-ok\n",
                                     0,
                                     {QStringLiteral("gpu"), QStringLiteral("gpu-1.lab"), std::nullopt, withoutGPU}},
                      ConnectionCase{"blankLinesAndOtherBreaksAreSkipped",
                                     "\r\n  kestrov-ok \r\n \n\t node-b \xe2\x80\xa8 /opt/nv/bin/nvidia-smi\x0b",
                                     8,
                                     {QStringLiteral("gpu"), QStringLiteral("node-b"),
                                      QStringLiteral("/opt/nv/bin/nvidia-smi"), withGPU}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SSHRunnerOwnConnection, NeitherOpensNorRidesAControlMaster)
{
    ScopedEnvironmentVariable home("HOME", "/home/alice");
    const QStringList own
        = sshOptions({"BatchMode=yes", "ConnectTimeout=8", "ServerAliveInterval=10", "ServerAliveCountMax=1",
                      "ControlMaster=no", "ControlPath=none", "StrictHostKeyChecking=accept-new"})
        + QStringList{QStringLiteral("-p"), QStringLiteral("22"), QStringLiteral("alice@gpu-1.lab"), command};
    EXPECT_EQ(SSHCommandRunner::makeArguments(command, exampleServer(), false,
                                              SSHCommandRunner::ConnectionSharing::ownConnection),
              own);
}

// ---- Output limit ----

TEST_F(SSHRunnerChild, OutputUpToTheLimitIsReturnedWholeAndOneByteMoreIsRefused)
{
    const auto ofSize = [](qint64 bytes) { return QStringLiteral("head -c %1 /dev/zero | tr '\\000' x").arg(bytes); };
    const CommandOutput atLimit = run(ofSize(SSHChild::outputLimitBytes));
    ASSERT_TRUE(atLimit) << description(atLimit.error()).toStdString();
    EXPECT_EQ(atLimit->size(), SSHChild::outputLimitBytes);
    EXPECT_EQ(run(ofSize(SSHChild::outputLimitBytes + 1)),
              CommandOutput(std::unexpected(RunnerError::outputTooLarge(SSHChild::outputLimitBytes))));
}

// A flood on either stream ends the call long before its time-out (the files are gone afterwards;
// TearDown checks).
TEST_F(SSHRunnerChild, AFloodingCommandIsStoppedWithOutputTooLarge)
{
    for (const QString& flood : {QStringLiteral("yes"), QStringLiteral("yes >&2")}) {
        QElapsedTimer clock;
        clock.start();
        const CommandOutput output = run(flood, 120);
        EXPECT_LT(clock.elapsed(), 60000) << flood.toStdString();
        ASSERT_FALSE(output) << flood.toStdString();
        EXPECT_EQ(output.error().kind, RunnerError::Kind::outputTooLarge) << description(output.error()).toStdString();
        EXPECT_EQ(description(output.error()),
                  QStringLiteral("The command wrote more than 16 MB of output, so it was stopped and its output "
                                 "dropped."));
    }
}

TEST_F(SSHRunnerChild, ConnectionTestPassesTheRunnersErrorOn)
{
    const ConnectionTestOutcome result
        = waitForResult(runner(QStringLiteral("/nonexistent/ssh")).testConnectionAsync(exampleServer(), std::nullopt));
    EXPECT_EQ(result, ConnectionTestOutcome(std::unexpected(RunnerError::ssh(SSHError::missingSSH()))));
}

} // namespace
