// The tunnel's argument list and error texts, and its child as a stand-in ssh (tests/data/fake-ssh)
// sees it: environment, askpass script, files, the readiness wait, early exits, stop and restart.
// The real ssh and server are in OnLabSSHTunnelTest.cpp.
#include "ssh/SSHTunnel.h"

#include "concurrent/Chain.h"
#include "concurrent/WaitForResult.h"
#include "secrets/InMemorySecretStore.h"
#include "support/RunnerTestSupport.h"
#include "support/SSHCases.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>

using namespace kestrov;
using kestrov::test::eventually;
using kestrov::test::exampleServer;
using kestrov::test::FakeSSHRecord;
using kestrov::test::PasswordCase;
using kestrov::test::passwordCasesWithoutOverride;
using kestrov::test::passwordOptions;
using kestrov::test::processGone;
using kestrov::test::RunnerFolders;
using kestrov::test::ScopedEnvironmentVariable;
using kestrov::test::SSHArgumentsCase;
using kestrov::test::sshArgumentsCases;
using kestrov::test::sshOptions;
using kestrov::test::UnusableServerCase;
using kestrov::test::unusableServerCases;
using kestrov::test::withReplacedOptions;
using ::testing::IsEmpty;

namespace kestrov {

void PrintTo(const TunnelStart& start, std::ostream* out)
{
    if (start)
        *out << "port " << *start;
    else
        *out << "error \"" << description(start.error()).toStdString() << '"';
}

} // namespace kestrov

namespace {

using namespace std::chrono_literals;

// ---- Argument list ----

QStringList tunnelHead(const char* batchMode)
{
    return QStringList{QStringLiteral("-N"), QStringLiteral("-T")}
    + sshOptions({batchMode, "ExitOnForwardFailure=yes", "ConnectTimeout=8", "ServerAliveInterval=10",
                  "ServerAliveCountMax=3", "StrictHostKeyChecking=accept-new"})
        + QStringList{QStringLiteral("-L"), QStringLiteral("40123:127.0.0.1:8080")};
}

class SSHTunnelArguments : public ::testing::TestWithParam<SSHArgumentsCase> { };

TEST_P(SSHTunnelArguments, AreTheOptionsAndTheForwardInOrderThenPortAndDestination)
{
    const SSHArgumentsCase& c = GetParam();
    ScopedEnvironmentVariable home("HOME", "/home/alice");
    ServerConfig server = exampleServer();
    c.change(server);
    const QStringList head
        = c.hasPassword ? tunnelHead("BatchMode=no") + passwordOptions() : tunnelHead("BatchMode=yes");
    EXPECT_EQ(SSHTunnel::makeArguments(server, 40123, QStringLiteral("127.0.0.1"), 8080, c.hasPassword),
              withReplacedOptions(head, c) + c.keyAndJumpHost + c.destination);
}

INSTANTIATE_TEST_SUITE_P(Cases, SSHTunnelArguments, ::testing::ValuesIn(sshArgumentsCases()), [](const auto& info) {
    return std::string(info.param.name);
});

TEST(SSHTunnelArgumentsForward, CarriesTheRemoteHostAsGiven)
{
    EXPECT_THAT(SSHTunnel::makeArguments(exampleServer(), 5, QStringLiteral("db.internal"), 5432, false),
                ::testing::Contains(QStringLiteral("5:db.internal:5432")));
}

// ---- Error texts ----

struct DescriptionCase {
    const char* name;
    SSHTunnelError error;
    QString text;
};

void PrintTo(const DescriptionCase& c, std::ostream* out)
{
    *out << c.name;
}

class SSHTunnelErrorDescription : public ::testing::TestWithParam<DescriptionCase> { };

TEST_P(SSHTunnelErrorDescription, IsTheFixedText)
{
    EXPECT_EQ(description(GetParam().error), GetParam().text);
    EXPECT_EQ(description(TunnelError::tunnel(GetParam().error)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    SSHTunnelErrorDescription,
    ::testing::Values(DescriptionCase{"exitedEarly",
                                      SSHTunnelError::exitedEarly(255, QStringLiteral("Permission denied.\r\n")),
                                      QStringLiteral("SSH tunnel exited (code 255). Permission denied.\r\n")},
                      DescriptionCase{"exitedEarlyNegativeWithoutOutput", SSHTunnelError::exitedEarly(-1, QString()),
                                      QStringLiteral("SSH tunnel exited (code -1). ")},
                      DescriptionCase{"startupTimeout", SSHTunnelError::startupTimeout(QStringLiteral(" waiting \n")),
                                      QStringLiteral("SSH tunnel did not become ready in time.  waiting \n")},
                      DescriptionCase{"missingSSHSharesTheRunnersText", SSHTunnelError::missingSSH(),
                                      description(SSHError::missingSSH())},
                      DescriptionCase{"couldNotPickPort", SSHTunnelError::couldNotPickPort(),
                                      QStringLiteral("Could not allocate a free local port for the SSH tunnel.")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SSHTunnelFreePort, IsALoopbackPortThatCanBeBound)
{
    const std::optional<qint64> port = SSHTunnel::pickFreeLocalPort();
    ASSERT_TRUE(port);
    EXPECT_GT(*port, 0);
    EXPECT_LE(*port, 65535);
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, static_cast<quint16>(*port))) << "the port was not released";
}

// ---- The child, through the stand-in ssh ----

class SSHTunnelChild : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folders.isValid()); }

    void TearDown() override { EXPECT_THAT(m_folders.leftoverFiles(), IsEmpty()) << "the tunnel left temporary files"; }

    std::unique_ptr<SSHTunnel> tunnel(const ServerConfig& server = exampleServer(),
                                      const QString& executable = kestrov::test::fakeSSH()) const
    {
        return std::make_unique<SSHTunnel>(server, QStringLiteral("127.0.0.1"), 8080, KeychainPasswordStore(m_secrets),
                                           executable);
    }

    // What the stand-in does once it has written its record.
    void behave(const char* shellCommand) { m_behaviour.emplace("KESTROV_FAKE_SSH_EXEC", QByteArray(shellCommand)); }

    FakeSSHRecord record() const { return FakeSSHRecord::read(m_recordPath); }

    // The record of the stand-in that started last, once it has written all of it.
    FakeSSHRecord startedRecord() const
    {
        eventually(
            [this] {
                const FakeSSHRecord r = record();
                return r.has("folder-mode") && (!r.has("askpass") || r.has("display"));
            },
            10s);
        return record();
    }

    QString startedPid() const { return startedRecord().value("pid"); }

    // Starts and, while the start waits, opens the chosen port here: the tunnel is then up.
    TunnelStart startAndListen(SSHTunnel& t, QTcpServer& listener, double readinessTimeout = 20) const
    {
        const qint64 before = t.localPort();
        QFuture<TunnelStart> started = t.startAsync(readinessTimeout);
        if (!eventually([&] { return t.localPort() != before && t.localPort() != 0; }, 10s))
            return waitForResult(started);
        EXPECT_TRUE(listener.listen(QHostAddress::LocalHost, static_cast<quint16>(t.localPort())));
        return waitForResult(started);
    }

    RunnerFolders m_folders;
    const QString m_recordPath = m_folders.home() + QStringLiteral("/record");
    ScopedEnvironmentVariable m_recordVariable{"KESTROV_FAKE_SSH_RECORD", m_recordPath.toUtf8()};
    std::optional<ScopedEnvironmentVariable> m_behaviour;
    std::shared_ptr<InMemorySecretStore> m_secrets = std::make_shared<InMemorySecretStore>();
};

TEST_F(SSHTunnelChild, IsUpOnceTheLocalPortAcceptsAConnection)
{
    behave("exec sleep 30");
    auto t = tunnel();
    EXPECT_EQ(t->localPort(), 0);
    QTcpServer listener;
    const TunnelStart started = startAndListen(*t, listener);
    ASSERT_TRUE(started) << description(started.error()).toStdString();
    EXPECT_EQ(*started, t->localPort());
    EXPECT_EQ(listener.serverPort(), *started);

    // The child writes its record while the start may already have answered.
    const FakeSSHRecord r = startedRecord();
    const QString pid = r.value("pid");
    EXPECT_EQ(r.arguments,
              SSHTunnel::makeArguments(exampleServer(), *started, QStringLiteral("127.0.0.1"), 8080, false));
    EXPECT_FALSE(r.has("askpass"));
    EXPECT_EQ(r.value("stdout"), QStringLiteral("/dev/null"));
    EXPECT_THAT(r.value("stdin").toStdString(), ::testing::StartsWith("pipe:"));
    // The error file, in the private folder while the tunnel is up.
    ASSERT_EQ(m_folders.leftoverFiles().size(), 1);
    EXPECT_THAT(m_folders.leftoverFiles().first().toStdString(),
                ::testing::MatchesRegex(
                    "kestrov-tunnel-stderr-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.log"));
    EXPECT_EQ(r.value("stderr-mode"), QStringLiteral("600"));

    t->stop();
    EXPECT_THAT(m_folders.leftoverFiles(), IsEmpty()) << "stop() returned before the files were removed";
    t->stop();
    EXPECT_TRUE(eventually([&] { return processGone(pid); }, 10s)) << "the child still runs or was not reaped";
    EXPECT_EQ(t->localPort(), *started) << "the last port stays readable";
}

TEST_F(SSHTunnelChild, ChildThatEndsFirstGivesItsStatusAndTheWholeErrorOutput)
{
    behave("printf ' bind: Address already in use\\n\\377 second line \\r\\n' >&2; exit 3");
    auto t = tunnel();
    const TunnelStart started = t->start(20);
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(),
              TunnelError::tunnel(
                  SSHTunnelError::exitedEarly(3, u" bind: Address already in use\n\uFFFD second line \r\n"_qs)));
    const QStringList arguments = record().arguments;
    ASSERT_TRUE(arguments.contains(QStringLiteral("-L")));
    EXPECT_EQ(arguments.at(arguments.indexOf(QStringLiteral("-L")) + 1),
              QString::number(t->localPort()) + QStringLiteral(":127.0.0.1:8080"));
    EXPECT_THAT(m_folders.leftoverFiles(), IsEmpty()) << "the files outlived the failed start";
    t->stop();
}

TEST_F(SSHTunnelChild, ChildKilledBySignalReportsTheSignalsNumber)
{
    behave("kill -TERM $$");
    const TunnelStart started = tunnel()->start(20);
    EXPECT_EQ(started, TunnelStart(std::unexpected(TunnelError::tunnel(SSHTunnelError::exitedEarly(15, QString())))));
}

TEST_F(SSHTunnelChild, ReadinessDeadlineEndsTheChildAndCarriesTheErrorOutput)
{
    behave("printf 'still connecting\\n' >&2; exec sleep 30");
    auto t = tunnel();
    const TunnelStart started = t->start(3);
    const QString pid = startedPid();
    EXPECT_EQ(started,
              TunnelStart(std::unexpected(
                  TunnelError::tunnel(SSHTunnelError::startupTimeout(QStringLiteral("still connecting\n"))))));
    EXPECT_TRUE(eventually([&] { return processGone(pid); }, 10s)) << "the child outlived the deadline";
    EXPECT_THAT(m_folders.leftoverFiles(), IsEmpty());
}

TEST_F(SSHTunnelChild, MissingSSHFailsBeforeAnythingIsCreated)
{
    auto t = tunnel(exampleServer(), QStringLiteral("/nonexistent/ssh"));
    const TunnelStart started = t->start(20);
    EXPECT_EQ(started, TunnelStart(std::unexpected(TunnelError::tunnel(SSHTunnelError::missingSSH()))));
    EXPECT_EQ(description(started.error()), QStringLiteral("The /usr/bin/ssh executable was not found."));
    EXPECT_EQ(t->localPort(), 0);
    EXPECT_FALSE(QFileInfo::exists(m_recordPath));
}

class SSHTunnelUnusableServer : public SSHTunnelChild, public ::testing::WithParamInterface<UnusableServerCase> { };

TEST_P(SSHTunnelUnusableServer, FailsWithAMessageAndNeverReachesSSH)
{
    ServerConfig server = exampleServer();
    GetParam().change(server);
    const TunnelStart started = tunnel(server)->start(20);
    EXPECT_EQ(started,
              TunnelStart(std::unexpected(TunnelError::unusableServer(QString::fromUtf8(GetParam().message)))));
    EXPECT_FALSE(QFileInfo::exists(m_recordPath));
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         SSHTunnelUnusableServer,
                         ::testing::ValuesIn(unusableServerCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SSHTunnelChild, ChildThatCannotStartGivesThePlatformErrorAndLeavesNoFile)
{
    const QString notExecutable = m_folders.home() + QStringLiteral("/ssh");
    ASSERT_TRUE(test::writeFile(notExecutable, "not a program"));
    ServerConfig server = exampleServer();
    server.password = QStringLiteral("pw");
    const TunnelStart started = tunnel(server, notExecutable)->start(20);
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().kind, TunnelError::Kind::platform);
    EXPECT_FALSE(started.error().message.isEmpty());
    EXPECT_THAT(m_folders.leftoverFiles(), IsEmpty()) << "the files wait for a stop() that may never come";
}

TEST_F(SSHTunnelChild, StopWhileTheStartWaitsAnswersStoppedAndEndsTheChild)
{
    behave("exec sleep 30");
    auto t = tunnel();
    QFuture<TunnelStart> started = t->startAsync(30);
    const QString pid = startedPid();
    ASSERT_FALSE(pid.isEmpty());
    t->stop();
    const TunnelStart answer = waitForResult(started);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().kind, TunnelError::Kind::stopped) << description(answer.error()).toStdString();
    EXPECT_TRUE(eventually([&] { return processGone(pid); }, 10s));
    EXPECT_THAT(m_folders.leftoverFiles(), IsEmpty());
}

// A stop() that comes before the start reached its thread wins: nothing is started afterwards.
TEST_F(SSHTunnelChild, StopRightAfterStartLeavesNothingRunning)
{
    behave("exec sleep 30");
    for (int round = 0; round < 20; ++round) {
        QFile::remove(m_recordPath);
        auto t = tunnel();
        QFuture<TunnelStart> started = t->startAsync(30);
        t->stop();
        const TunnelStart answer = waitForResult(started);
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error().kind, TunnelError::Kind::stopped);
        if (const FakeSSHRecord r = record(); r.has("pid")) {
            EXPECT_TRUE(eventually([&] { return processGone(r.value("pid")); }, 10s)) << "round " << round;
        }
    }
    EXPECT_THAT(m_folders.leftoverFiles(), IsEmpty());
}

TEST_F(SSHTunnelChild, SecondStartStopsTheFirstChildAndKeepsTheNewest)
{
    behave("exec sleep 30");
    auto t = tunnel();
    QTcpServer first;
    const TunnelStart firstStart = startAndListen(*t, first);
    ASSERT_TRUE(firstStart) << description(firstStart.error()).toStdString();
    const QString firstPid = startedPid();

    QFile::remove(m_recordPath);
    QTcpServer second;
    const TunnelStart secondStart = startAndListen(*t, second);
    ASSERT_TRUE(secondStart) << description(secondStart.error()).toStdString();
    EXPECT_EQ(t->localPort(), *secondStart);
    EXPECT_TRUE(eventually([&] { return processGone(firstPid); }, 10s)) << "the first child still runs";
    EXPECT_EQ(m_folders.leftoverFiles().size(), 1) << "only the newest child's error file stays";

    const QString secondPid = startedPid();
    t.reset();
    EXPECT_TRUE(eventually([&] { return processGone(secondPid); }, 10s)) << "destroying the tunnel did not stop it";
}

TEST_F(SSHTunnelChild, StopOnATunnelNeverStartedIsHarmless)
{
    auto t = tunnel();
    t->stop();
    t->stop();
    EXPECT_EQ(t->localPort(), 0);
}

TEST_F(SSHTunnelChild, StopFromAContinuationOnTheTunnelsThreadDoesNotWaitForItself)
{
    behave("exit 2");
    auto t = tunnel();
    std::promise<void> stopped;
    chain(t->startAsync(20)).then(QtFuture::Launch::Sync, [&](const TunnelStart&) {
        t->stop();
        stopped.set_value();
    });
    EXPECT_EQ(stopped.get_future().wait_for(20s), std::future_status::ready);
}

// The tunnel thread is held by a continuation of another tunnel's answer while stop() runs: stop()
// must neither wait for it nor leave the files for it.
TEST_F(SSHTunnelChild, StopDoesNotWaitForTheTunnelsThread)
{
    behave("exec sleep 30");
    auto up = tunnel();
    QTcpServer listener;
    const TunnelStart started = startAndListen(*up, listener);
    ASSERT_TRUE(started) << description(started.error()).toStdString();
    const QString pid = startedPid();

    behave("sleep 0.5; exit 2");
    auto blocker = tunnel();
    std::promise<void> held;
    std::promise<void> stopReturned;
    std::shared_future<void> release = stopReturned.get_future().share();
    QThread* const testThread = QThread::currentThread();
    chain(blocker->startAsync(20)).then(QtFuture::Launch::Sync, [&held, release, testThread](const TunnelStart&) {
        if (QThread::currentThread() == testThread)
            return; // answered before the continuation was attached: nothing is held
        held.set_value();
        release.wait();
    });
    ASSERT_EQ(held.get_future().wait_for(20s), std::future_status::ready) << "the tunnel thread was never held";

    QElapsedTimer clock;
    clock.start();
    up->stop();
    const qint64 elapsed = clock.elapsed();
    const QStringList leftover = m_folders.leftoverFiles();
    stopReturned.set_value();
    EXPECT_LT(elapsed, 1000) << "stop() waited for the tunnel thread";
    EXPECT_THAT(leftover, IsEmpty()) << "stop() returned before the files were removed";
    EXPECT_TRUE(eventually([&] { return processGone(pid); }, 10s)) << "the child still runs or was not reaped";
}

// ---- Passwords and the askpass script ----

class SSHTunnelPassword : public SSHTunnelChild, public ::testing::WithParamInterface<PasswordCase> { };

TEST_P(SSHTunnelPassword, ComesFromTheSavedPasswordOrTheRecordAndOnlyThroughTheEnvironment)
{
    const PasswordCase& c = GetParam();
    ServerConfig server = exampleServer();
    std::optional<ScopedEnvironmentVariable> display;
    kestrov::test::setUpPasswordSources(c.sources, server, m_secrets, display);
    behave("exit 7");

    auto t = tunnel(server);
    const TunnelStart started = t->start(20);
    ASSERT_FALSE(started);
    ASSERT_TRUE(started.error().isTunnel(SSHTunnelError::Kind::exitedEarly))
        << description(started.error()).toStdString();
    const FakeSSHRecord r = record();
    EXPECT_EQ(
        r.arguments,
        SSHTunnel::makeArguments(server, t->localPort(), QStringLiteral("127.0.0.1"), 8080, c.signsInWith.has_value()));
    if (!c.signsInWith) {
        EXPECT_FALSE(r.has("askpass"));
        return;
    }
    kestrov::test::expectAskpassSignIn(r, "kestrov-tunnel-askpass-", *c.signsInWith, c.sources.display,
                                       m_folders.privateFolder());
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         SSHTunnelPassword,
                         ::testing::ValuesIn(passwordCasesWithoutOverride()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
