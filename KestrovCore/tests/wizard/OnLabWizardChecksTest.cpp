// The wizard's four connection checks against real parts: TCP connections on the loopback interface
// and in a network namespace of the test's own, the lab's sshd through the real SSH runner, and the
// lab's stand-in telemetry agent on its Unix socket and its loopback port.
#include "TestPaths.h"
#include "support/LabAgent.h"
#include "support/WizardPrinting.h"

#include "wizard/WizardVerifyRunner.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include <unistd.h>

using namespace kestrov;

namespace {

WizardCheckStatus unreachable(const QString& host, qint64 port)
{
    return WizardVerifyRunner::reachabilityStatus(host, port, false);
}

class OnLabWizardReachability : public ::testing::Test {
protected:
    void SetUp() override
    {
        KESTROV_LAB_VALUE_OR_SKIP(host, "KESTROV_LAB_SSH_HOST");
        KESTROV_LAB_VALUE_OR_SKIP(port, "KESTROV_LAB_SSH_PORT");
        m_host = host;
        m_port = port.toLongLong();
    }

    // The check's answer and how long it took, in milliseconds.
    std::pair<WizardCheckStatus, qint64> probe(const QString& host, qint64 port) const
    {
        QElapsedTimer clock;
        clock.start();
        const WizardCheckStatus status = waitForResult(m_checks.probeReachability(host, port));
        return {status, clock.elapsed()};
    }

    WizardVerifyRunner m_checks{SSHCommandRunner(KeychainPasswordStore(std::make_shared<InMemorySecretStore>()))};
    QString m_host;
    qint64 m_port = 0;
};

TEST_F(OnLabWizardReachability, OpenPortPasses)
{
    EXPECT_EQ(probe(m_host, m_port).first,
              WizardCheckStatus::passed(QStringLiteral("TCP connection to ") + m_host + u':' + QString::number(m_port)
                                        + QStringLiteral(" succeeded.")));
}

// "localhost" may name ::1 first, where the lab's sshd does not listen: the probe goes on to 127.0.0.1.
TEST_F(OnLabWizardReachability, HostNameIsResolvedAndEveryAddressTried)
{
    EXPECT_EQ(probe(QStringLiteral("localhost"), m_port).first,
              WizardCheckStatus::passed(QStringLiteral("TCP connection to localhost:") + QString::number(m_port)
                                        + QStringLiteral(" succeeded.")));
}

TEST_F(OnLabWizardReachability, RefusedPortFailsWithoutWaitingForTheTimeOut)
{
    const qint64 port = kestrov::test::closedLoopbackPort();
    ASSERT_GT(port, 0);
    const auto [status, elapsed] = probe(m_host, port);
    EXPECT_EQ(status, unreachable(m_host, port));
    EXPECT_LT(elapsed, 4000) << "a refusal must end the probe, not the time-out";
}

TEST_F(OnLabWizardReachability, UnknownHostFails)
{
    EXPECT_EQ(probe(QStringLiteral("no-such-host.invalid"), m_port).first,
              unreachable(QStringLiteral("no-such-host.invalid"), m_port));
}

// One run of the probe program: what it printed, and whether it ended within a few seconds of printing
// its answer. Empty when the run went as it should.
QString probeProgramFault(const QString& host, qint64 port, const QString& expected)
{
    constexpr int graceMs = 5000;
    QProcess process;
    process.start(QStringLiteral(KESTROV_REACHABILITY_PROBE), {host, QString::number(port)});
    if (!process.waitForStarted(20000))
        return QStringLiteral("did not start: ") + process.errorString();
    QByteArray output;
    const QDeadlineTimer answerDeadline(20000);
    while (output.count('\n') < 2 && process.state() == QProcess::Running && !answerDeadline.hasExpired()) {
        process.waitForReadyRead(int(answerDeadline.remainingTime()));
        output += process.readAllStandardOutput();
    }
    const bool ended = process.waitForFinished(graceMs);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    output += process.readAllStandardOutput();
    if (QString::fromUtf8(output) != expected)
        return QStringLiteral("printed \"%1\"").arg(QString::fromUtf8(output));
    if (!ended)
        return QStringLiteral("still running %1 ms after its answer").arg(graceMs);
    return {};
}

// A refused port answers so fast that it races the probe program's own start: however it falls, every
// run ends once it has printed its answer.
TEST_F(OnLabWizardReachability, ProbeProgramEndsEveryRunOnceItHasAnswered)
{
    const qint64 port = kestrov::test::closedLoopbackPort();
    ASSERT_GT(port, 0);
    const QString expected = QStringLiteral("failed\n") + unreachable(m_host, port).message() + u'\n';
    constexpr int runs = 300;
    constexpr int atOnce = 8;
    // A loaded machine runs fewer of them: no new run starts after this, well inside ctest's limit.
    constexpr qint64 budgetMs = 120000;
    QElapsedTimer clock;
    clock.start();
    std::atomic<int> next = 0;
    std::atomic<int> done = 0;
    std::mutex faultsLock;
    QStringList faults;
    QThreadPool pool;
    pool.setMaxThreadCount(atOnce);
    for (int worker = 0; worker < atOnce; ++worker) {
        pool.start([&] {
            while (next++ < runs && clock.elapsed() < budgetMs) {
                const QString fault = probeProgramFault(m_host, port, expected);
                ++done;
                if (!fault.isEmpty()) {
                    const std::lock_guard lock(faultsLock);
                    faults.append(fault);
                }
            }
        });
    }
    pool.waitForDone();
    RecordProperty("runs", done.load());
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " of " << done.load()
                                  << " runs went wrong, first: " << faults.value(0).toStdString();
}

// Runs a program to its end; its exit code and standard output (standard error on failure).
std::pair<int, QString> runProgram(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {-1, process.errorString()};
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {-1, QStringLiteral("did not finish")};
    }
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, QString::fromUtf8(code == 0 ? process.readAllStandardOutput() : process.readAllStandardError())};
}

// A network namespace of the test's own with only its loopback interface up, where an nftables rule
// drops every SYN to one port: the connection attempt gets no answer at all, as from a host behind a
// silent firewall, without a single packet leaving the machine. Removed with the test.
class OnLabWizardReachabilityDropped : public ::testing::Test {
protected:
    static constexpr int droppedPort = 4022;
    static constexpr int refusedPort = 4023;

    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "network namespace not available: creating one needs root";
        m_ip = QStandardPaths::findExecutable(QStringLiteral("ip"),
                                              {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        m_nft = QStandardPaths::findExecutable(QStringLiteral("nft"),
                                               {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (m_ip.isEmpty() || m_nft.isEmpty())
            GTEST_SKIP() << "network namespace not available: ip or nft is missing (scripts/setup installs them)";
        m_name = QStringLiteral("kestrov-test-%1-%2").arg(::getpid()).arg(QUuid::createUuid().toString().mid(1, 8));
        const auto added = runProgram(m_ip, {QStringLiteral("netns"), QStringLiteral("add"), m_name});
        if (added.first != 0)
            GTEST_SKIP() << "network namespace not available: " << added.second.toStdString();
        m_created = true;
        const auto up = inNamespace(
            m_ip, {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")});
        ASSERT_EQ(up.first, 0) << up.second.toStdString();
        const QByteArray rules = "table inet kestrov_test {\n"
                                 "  chain input {\n"
                                 "    type filter hook input priority 0; policy accept;\n"
                                 "    tcp dport "
            + QByteArray::number(droppedPort) + " drop\n  }\n}\n";
        const auto filtered = inNamespace(m_nft, {QStringLiteral("-f"), QStringLiteral("-")}, rules);
        if (filtered.first != 0)
            GTEST_SKIP() << "nftables not available in the namespace: " << filtered.second.toStdString();
    }

    void TearDown() override
    {
        if (m_created)
            runProgram(m_ip, {QStringLiteral("netns"), QStringLiteral("delete"), m_name});
    }

    std::pair<int, QString>
    inNamespace(const QString& program, const QStringList& arguments, const QByteArray& input = {}) const
    {
        return runProgram(
            m_ip, QStringList{QStringLiteral("netns"), QStringLiteral("exec"), m_name, program} + arguments, input);
    }

    // The reachability check run inside the namespace: its printed answer and how long it took.
    std::pair<QString, qint64> probeInside(int port) const
    {
        QElapsedTimer clock;
        clock.start();
        const auto [code, output] = inNamespace(QStringLiteral(KESTROV_REACHABILITY_PROBE),
                                                {QStringLiteral("127.0.0.1"), QString::number(port)});
        const qint64 elapsed = clock.elapsed();
        return {code == 0 ? output : QStringLiteral("exit %1: %2").arg(code).arg(output), elapsed};
    }

    static QString failedLine(int port)
    {
        return QStringLiteral("failed\n") + unreachable(QStringLiteral("127.0.0.1"), port).message() + u'\n';
    }

    QString m_ip;
    QString m_nft;
    QString m_name;
    bool m_created = false;
};

TEST_F(OnLabWizardReachabilityDropped, SilentlyDroppedConnectionFailsWhenTheFiveSecondsPass)
{
    const auto [output, elapsed] = probeInside(droppedPort);
    EXPECT_EQ(output.toStdString(), failedLine(droppedPort).toStdString());
    EXPECT_GE(elapsed, 5000);
    EXPECT_LT(elapsed, 15000);

    // The same namespace refuses any other port at once: the rule, not the namespace, made it wait.
    const auto [refused, refusedElapsed] = probeInside(refusedPort);
    EXPECT_EQ(refused.toStdString(), failedLine(refusedPort).toStdString());
    EXPECT_LT(refusedElapsed, 4000);
}

class OnLabWizardSSHAuth : public kestrov::test::LabShellTest {
protected:
    WizardVerifyRunner checks() const { return {*m_runner}; }
};

TEST_F(OnLabWizardSSHAuth, KeyLoginPassesWithTheConnectionTestsMessage)
{
    EXPECT_EQ(waitForResult(checks().probeSSHAuth(m_server)),
              WizardCheckStatus::passed(QStringLiteral("Authenticated as ") + m_server.user + u'@' + m_server.host
                                        + QStringLiteral(" \u2014 SSH works and nvidia-smi is available.")));
}

TEST_F(OnLabWizardSSHAuth, AccountTheServerRefusesFailsWithSSHsError)
{
    ServerConfig stranger = m_server;
    stranger.user = QStringLiteral("kestrov-nobody");
    const WizardCheckStatus status = waitForResult(checks().probeSSHAuth(stranger));
    ASSERT_TRUE(status.isFailed()) << status.message().toStdString();
    EXPECT_TRUE(status.message().startsWith(QStringLiteral("SSH authentication failed: SSH exited with code 255: ")))
        << status.message().toStdString();
    EXPECT_TRUE(status.message().contains(QStringLiteral("Permission denied"))) << status.message().toStdString();
}

class OnLabWizardAgent : public kestrov::test::LabAgentTest {
protected:
    WizardVerifyRunner checks() const { return {*m_runner}; }

    WizardCheckStatus health(const ServerConfig& server) const
    {
        return waitForResult(checks().probeAgentHealth(server));
    }

    WizardCheckStatus capabilities(const ServerConfig& server) const
    {
        return waitForResult(checks().probeAgentCapabilities(server));
    }

    static WizardCheckStatus unhealthy(const ServerConfig& server)
    {
        return WizardCheckStatus::failed(QStringLiteral("The telemetry agent on port ")
                                         + QString::number(server.agentPort)
                                         + QStringLiteral(" did not return a healthy /healthz response."));
    }

    // The failure of a check whose command ended with status 1 and said nothing: so it ends when the
    // port's listener is not believed to be the agent.
    static WizardCheckStatus unreachable(const ServerConfig& server)
    {
        return WizardVerifyRunner::agentHealthStatus(
            server,
            std::unexpected(
                RunnerError::ssh(SSHError::nonZeroExit(1, WizardVerifyRunner::portNotBelievedText(server.agentPort)))));
    }

    static const inline WizardCheckStatus healthy
        = WizardCheckStatus::passed(QStringLiteral("Agent responded healthy (version 0.9.4-lab)."));
};

TEST_F(OnLabWizardAgent, HealthOnTheSocket)
{
    ASSERT_TRUE(startAgent());
    EXPECT_EQ(health(agentOnSocket()), healthy);
    EXPECT_EQ(agentRequestLines(), QStringList{QStringLiteral("socket /healthz")});
}

// The agent runs as root, as an administrator installs it: only then is its port believed.
TEST_F(OnLabWizardAgent, HealthOnThePortWhenTheSocketIsMissing)
{
    KESTROV_LAB_VALUE_OR_SKIP(sudoAccount, "KESTROV_LAB_NOPASSWD_USER");
    ASSERT_TRUE(startAgentAsRoot(sudoAccount));
    EXPECT_EQ(health(agentOnPort()), healthy);
    EXPECT_EQ(agentRequestLines(), QStringList{QStringLiteral("port /healthz")});
}

TEST_F(OnLabWizardAgent, HealthWithoutVersionPassesAsUnknown)
{
    ASSERT_TRUE(startAgent());
    setAgentControl(QStringLiteral("healthz"), QStringLiteral("fixture"), QStringLiteral("healthz-no-version.json"));
    EXPECT_EQ(health(agentOnSocket()),
              WizardCheckStatus::passed(QStringLiteral("Agent responded healthy (version unknown).")));
}

// The port the failure names is the record's, also when the answer came from the socket.
TEST_F(OnLabWizardAgent, UnhealthyRepliesFailNamingTheAgentPort)
{
    KESTROV_LAB_VALUE_OR_SKIP(sudoAccount, "KESTROV_LAB_NOPASSWD_USER");
    ASSERT_TRUE(startAgentAsRoot(sudoAccount));
    for (const QString& fixture :
         {QStringLiteral("healthz-not-ok.json"), QStringLiteral("array.json"), QStringLiteral("not-json.txt")}) {
        setAgentControl(QStringLiteral("healthz"), QStringLiteral("fixture"), fixture);
        const ServerConfig onSocket = agentOnSocket();
        EXPECT_EQ(health(onSocket), unhealthy(onSocket)) << fixture.toStdString();
        EXPECT_EQ(health(agentOnPort()), unhealthy(agentOnPort())) << fixture.toStdString();
    }
}

// curl -f turns an error status into a failure, so the port is tried after the socket, and the
// port's curl error reaches the message.
TEST_F(OnLabWizardAgent, ErrorStatusFailsWithCurlsErrorAfterTryingSocketAndPort)
{
    KESTROV_LAB_VALUE_OR_SKIP(sudoAccount, "KESTROV_LAB_NOPASSWD_USER");
    ASSERT_TRUE(startAgentAsRoot(sudoAccount));
    setAgentControl(QStringLiteral("healthz"), QStringLiteral("status"), QStringLiteral("503"));
    ServerConfig socketAndPort = m_server;
    socketAndPort.agentUnixSocket = m_agentSocket;
    socketAndPort.agentPort = m_agentPort;
    const WizardCheckStatus status = health(socketAndPort);
    ASSERT_TRUE(status.isFailed()) << status.message().toStdString();
    EXPECT_TRUE(status.message().startsWith(QStringLiteral("Could not reach the telemetry agent on port ")
                                            + QString::number(m_agentPort)
                                            + QStringLiteral(": SSH exited with code 22: curl: (22) ")))
        << status.message().toStdString();
    EXPECT_TRUE(status.message().contains(QStringLiteral("503"))) << status.message().toStdString();
    EXPECT_EQ(agentRequestLines(), (QStringList{QStringLiteral("socket /healthz"), QStringLiteral("port /healthz")}));
}

// Nobody listens on the port, so it is not asked: both checks fail, saying so.
TEST_F(OnLabWizardAgent, NoAgentOnSocketOrPortFails)
{
    ServerConfig server = m_server;
    server.agentUnixSocket = folder() + QStringLiteral("/no-agent.sock");
    server.agentPort = kestrov::test::closedLoopbackPort();
    EXPECT_EQ(health(server), unreachable(server));
    EXPECT_EQ(capabilities(server),
              WizardCheckStatus::failed(QStringLiteral("Could not read the agent's capabilities: SSH exited with "
                                                       "code 1: The agent's socket did not answer, and no system "
                                                       "service listens on 127.0.0.1:")
                                        + QString::number(server.agentPort) + u'.'));
}

// With the agent's socket absent, anyone may listen on the agent's loopback port: another account's
// program there (here a stand-in agent answering healthy) is not believed and never asked, and the
// check fails as for an agent that is not there. The user's own program neither.
TEST_F(OnLabWizardAgent, AnotherAccountListeningOnTheAgentsPortFailsTheHealthCheck)
{
    KESTROV_LAB_VALUE_OR_SKIP(otherUser, "KESTROV_LAB_OTHER_USER");
    const NeighbourProcess neighbour = startNeighbourProcess(
        otherAccount(otherUser),
        ShellQuote::quoted(m_program) + QStringLiteral(" start --dir agent --socket '' > port && p=$(cat agent/pid)"));
    ASSERT_GT(neighbour.pid, 1);
    const qint64 port
        = remoteFile(neighbour.folder + QStringLiteral("/port")).value_or(QString()).trimmed().toLongLong();
    ASSERT_GT(port, 0);
    ServerConfig server = m_server;
    server.agentUnixSocket = folder() + QStringLiteral("/no-agent.sock");
    server.agentPort = port;

    EXPECT_EQ(health(server), unreachable(server));
    EXPECT_EQ(remoteFile(neighbour.folder + QStringLiteral("/agent/requests.log")).value_or(QString()), QString())
        << "the neighbour's program was asked";

    ASSERT_TRUE(startAgent());
    EXPECT_EQ(health(agentOnPort()), unreachable(agentOnPort()));
    EXPECT_TRUE(agentRequests().isEmpty());
}

// A quote in the socket path stays inside the path: the agent listening there is reached, and the
// shell code after the quote never runs.
TEST_F(OnLabWizardAgent, SocketPathWithQuotesIsReachedAsWritten)
{
    ASSERT_TRUE(startAgent(QStringLiteral("ag'$(touch pwned-socket)'ent.sock")));
    EXPECT_EQ(health(agentOnSocket()), healthy);
    EXPECT_EQ(capabilities(agentOnSocket()),
              WizardCheckStatus::passed(QStringLiteral("Agent 0.9.4-lab advertises identity/scoping capabilities.")));
    EXPECT_EQ(agentRequestLines(),
              (QStringList{QStringLiteral("socket /healthz"), QStringLiteral("socket /v1/export?days=1")}));
    EXPECT_EQ(payloadTraces().toStdString(), "");
}

TEST_F(OnLabWizardAgent, ExportWithCapabilitiesOnTheSocket)
{
    ASSERT_TRUE(startAgent());
    EXPECT_EQ(capabilities(agentOnSocket()),
              WizardCheckStatus::passed(QStringLiteral("Agent 0.9.4-lab advertises identity/scoping capabilities.")));
    EXPECT_EQ(agentRequestLines(), QStringList{QStringLiteral("socket /v1/export?days=1")});
}

TEST_F(OnLabWizardAgent, ExportWithoutCapabilitiesOnThePort)
{
    KESTROV_LAB_VALUE_OR_SKIP(sudoAccount, "KESTROV_LAB_NOPASSWD_USER");
    ASSERT_TRUE(startAgentAsRoot(sudoAccount));
    setAgentControl(QStringLiteral("export"), QStringLiteral("fixture"), QStringLiteral("export-plain.json"));
    EXPECT_EQ(capabilities(agentOnPort()),
              WizardCheckStatus::passed(QStringLiteral("Agent 0.9.4-lab responded (no identity/scoping capabilities "
                                                       "advertised by this version).")));
    EXPECT_EQ(agentRequestLines(), QStringList{QStringLiteral("port /v1/export?days=1")});
}

TEST_F(OnLabWizardAgent, ExportThatIsNoJSONObjectFails)
{
    ASSERT_TRUE(startAgent());
    const WizardCheckStatus invalid
        = WizardCheckStatus::failed(QStringLiteral("The agent's /v1/export did not return valid JSON."));
    for (const QString& fixture : {QStringLiteral("not-json.txt"), QStringLiteral("array.json")}) {
        setAgentControl(QStringLiteral("export"), QStringLiteral("fixture"), fixture);
        EXPECT_EQ(capabilities(agentOnSocket()), invalid) << fixture.toStdString();
    }
}

// An empty socket setting means the agent's default socket, where the lab's shared agent listens
// when the lab runs as root.
TEST_F(OnLabWizardAgent, EmptySocketReachesTheDefaultSocket)
{
    const QString defaultSocket = QStringLiteral("/run/kestrov-agent/agent.sock");
    KESTROV_LAB_VALUE_OR_SKIP(sharedSocket, "KESTROV_LAB_AGENT_SOCKET");
    if (sharedSocket != defaultSocket)
        GTEST_SKIP() << "the lab's agent is not on " << defaultSocket.toStdString()
                     << " (the lab runs unprivileged, or another agent owns that folder)";
    ServerConfig server = m_server;
    server.agentUnixSocket.clear();
    server.agentPort = kestrov::test::closedLoopbackPort();
    EXPECT_EQ(health(server), healthy);
    EXPECT_EQ(capabilities(server),
              WizardCheckStatus::passed(QStringLiteral("Agent 0.9.4-lab advertises identity/scoping capabilities.")));
}

} // namespace
