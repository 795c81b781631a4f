// A server's network summary from the network script's output: totals, caps, insights and the
// reading over captured tables, and how the script is run (time-out, sudo, runner errors) over a
// scripted runner.
#include "TestFiles.h"
#include "TestPaths.h"
#include "support/FakeRunner.h"

#include "collection/TelemetryCommand.h"
#include "concurrent/Chain.h"
#include "concurrent/WaitForResult.h"
#include "network/DirectNetworkSummary.h"
#include "network/NetworkScript.h"
#include "secrets/InMemorySecretStore.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;
using kestrov::test::FakeRunner;

namespace {

const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);

QString fixture(const char* name)
{
    return QString::fromUtf8(test::readAll(QStringLiteral(KESTROV_TEST_DATA_DIR "/network/") + name));
}

// What the script prints on a server whose tools printed the given tables, with a login banner before it.
QString scriptOutput(const QString& ip, const QString& dev, const QString& ss)
{
    return u"Welcome to the lab.\n"_s + networkSectionMarker(NetworkSection::ip) + u'\n' + ip
        + networkSectionMarker(NetworkSection::dev) + u'\n' + dev + networkSectionMarker(NetworkSection::ss) + u'\n'
        + ss;
}

QString capturedOutput()
{
    return scriptOutput(fixture("ip-brief-address.txt"), fixture("proc-net-dev.txt"), fixture("ss-tunap.txt"));
}

ProcessStat process(qint64 pid, const QString& owner)
{
    ProcessStat p;
    p.pid = pid;
    p.owner = owner;
    return p;
}

TEST(DirectNetworkSummary, CapturedTablesGiveTheWholeSummary)
{
    const NetworkSummary summary
        = directNetworkSummary(u"vm"_s, capturedOutput(), {process(25026, u"kestrovlab"_s), process(1, u"root"_s)}, t0);

    EXPECT_EQ(summary.serverName, u"vm");
    EXPECT_EQ(summary.generatedAt, t0);
    EXPECT_EQ(summary.totalRxBytes, 54365486) << "eth0, ifb0 and ifb1; not lo";
    EXPECT_EQ(summary.totalTxBytes, 83571);
    ASSERT_EQ(summary.interfaces.size(), 4);
    EXPECT_EQ(summary.interfaces[0].name, u"eth0");
    EXPECT_EQ(summary.interfaces[3].name, u"lo");
    ASSERT_EQ(summary.connections.size(), 8);
    const NetworkConnectionStat& inbound = summary.connections[5];
    EXPECT_EQ(inbound.localAddress, u"127.0.0.1:8765");
    EXPECT_EQ(inbound.direction, u"in"_s);
    EXPECT_EQ(inbound.processName, u"python3"_s);
    EXPECT_EQ(inbound.pid, 25026);
    EXPECT_EQ(inbound.username, u"kestrovlab"_s);
    EXPECT_EQ(summary.connections[4].username, std::nullopt) << "pid 25220 is not among the process rows";

    QStringList insights;
    for (const NetworkInsight& insight : summary.insights)
        insights << insight.id + u": "_s + insight.detail;
    EXPECT_EQ(insights,
              (QStringList{u"network-ssh: 1 SSH-like connection(s) are visible in ss."_s,
                           u"network-attribution: 6 connection(s) were mapped back to visible process "
                           "owners."_s}));
    EXPECT_EQ(summary.aiSummary,
              u"vm network read: 3 non-loopback interfaces are visible, with eth0 carrying the largest cumulative byte "
              "count. 8 TCP/UDP connections were sampled through ss, including 1 SSH-like connection(s). No tunnel "
              "interface is visible in this sample. Top signal: Active SSH traffic."_s);
    EXPECT_EQ(summary.summarySource, u"ssh-network-rules");

    // The sign-in side is the pass's to fill.
    EXPECT_TRUE(summary.packetAnalyses.isEmpty());
    EXPECT_TRUE(summary.sshEvents.isEmpty());
    EXPECT_EQ(summary.serverPublicIP, std::nullopt);
    EXPECT_EQ(summary.rawAuthLog, QString());
    EXPECT_EQ(summary.sshLogStatus, u"unknown");
    EXPECT_EQ(summary.retention, std::nullopt);
}

TEST(DirectNetworkSummary, OutputWithoutMarkersStillHasTheSteadyInsightAndAReading)
{
    const NetworkSummary summary = directNetworkSummary(u"gpu01"_s, u"bash: ip: command not found\n"_s, {}, t0);
    EXPECT_TRUE(summary.interfaces.isEmpty());
    EXPECT_TRUE(summary.connections.isEmpty());
    EXPECT_EQ(summary.totalRxBytes, 0);
    EXPECT_EQ(summary.totalTxBytes, 0);
    ASSERT_EQ(summary.insights.size(), 1);
    EXPECT_EQ(summary.insights[0].id, u"network-steady");
    EXPECT_TRUE(summary.aiSummary.startsWith(
        u"gpu01 network read: 0 non-loopback interfaces are visible, with no non-loopback interface carrying the "
        "largest cumulative byte count. 0 TCP/UDP connections"_s))
        << summary.aiSummary.toStdString();
}

// Totals and the reading see everything read; the summary keeps 16 interfaces and 40 sockets.
TEST(DirectNetworkSummary, CapsKeepTheBusiestInterfacesAndTheFirstSocketsButCountEverything)
{
    QString dev;
    for (int i = 0; i < 20; ++i)
        dev += u"en%1: %2 1 0 0 0 0 0 0 %3 1 0 0 0 0 0 0\n"_s.arg(i).arg(1000 + i).arg(10);
    dev += u"lo: 500000 1 0 0 0 0 0 0 500000 1 0 0 0 0 0 0\n"_s;
    QString ss;
    for (int i = 0; i < 95; ++i)
        ss += u"tcp ESTAB 0 0 10.0.0.5:%1 198.51.100.7:443 users:((\"curl\",pid=%2,fd=3))\n"_s.arg(40000 + i).arg(i);

    const NetworkSummary summary
        = directNetworkSummary(u"wide"_s, scriptOutput({}, dev, ss), {process(3, u"ada"_s)}, t0);

    ASSERT_EQ(summary.interfaces.size(), 16);
    EXPECT_EQ(summary.interfaces[0].name, u"en19");
    EXPECT_EQ(summary.interfaces[15].name, u"en4");
    EXPECT_EQ(summary.totalRxBytes, 20 * 1000 + 190) << "all twenty, the loopback row left out";
    EXPECT_EQ(summary.totalTxBytes, 200);
    ASSERT_EQ(summary.connections.size(), 40);
    EXPECT_EQ(summary.connections.last().localAddress, u"10.0.0.5:40039");
    EXPECT_TRUE(summary.aiSummary.contains(u"with en19 carrying"_s));
    EXPECT_TRUE(summary.aiSummary.contains(u" 20 non-loopback interfaces"_s));
    EXPECT_TRUE(summary.aiSummary.contains(u" 80 TCP/UDP connections were sampled"_s)) << "80 read of 95";
    ASSERT_EQ(summary.insights.size(), 1);
    EXPECT_EQ(summary.insights[0].detail, u"1 connection(s) were mapped back to visible process owners."_s);
}

TEST(DirectNetworkSummary, TotalsStopAtTheEdgeOfTheirRangeInsteadOfWrapping)
{
    const QString dev = u"eth0: 9223372036854775807 1 0 0 0 0 0 0 -9223372036854775808 1 0 0 0 0 0 0\n"
                        "eth1: 5 1 0 0 0 0 0 0 -5 1 0 0 0 0 0 0\n"_s;
    const NetworkSummary summary = directNetworkSummary(u"odd"_s, scriptOutput({}, dev, {}), {}, t0);
    EXPECT_EQ(summary.totalRxBytes, std::numeric_limits<qint64>::max());
    EXPECT_EQ(summary.totalTxBytes, std::numeric_limits<qint64>::min());
    EXPECT_EQ(summary.interfaces.size(), 2);
}

TEST(DirectNetworkSummary, OneProcessIdTwiceDoesNotFail)
{
    const NetworkSummary summary = directNetworkSummary(u"dup"_s, capturedOutput(),
                                                        {process(25026, u"first"_s), process(25026, u"second"_s)}, t0);
    ASSERT_EQ(summary.connections.size(), 8);
    EXPECT_TRUE(summary.connections[0].username == u"first"_s || summary.connections[0].username == u"second"_s);
}

class CollectDirectNetworkSummary : public ::testing::Test {
protected:
    CollectionContext context() const
    {
        return CollectionContext{m_runner, {}, KeychainPasswordStore(m_secrets), &m_cache};
    }

    NetworkSummaryOutcome collect(const ServerConfig& server) const
    {
        return waitForResult(collectDirectNetworkSummary(context(), server, {process(25026, u"ada"_s)}, t0));
    }

    std::shared_ptr<FakeRunner> m_runner
        = std::make_shared<FakeRunner>([](const FakeRunner::Call&) { return CommandOutput(capturedOutput()); });
    std::shared_ptr<InMemorySecretStore> m_secrets = std::make_shared<InMemorySecretStore>();
    mutable PublicIPCache m_cache;
};

TEST_F(CollectDirectNetworkSummary, RunsTheScriptInALoginShellWithTheNetworkTimeOut)
{
    ServerConfig server;
    server.name = u"node7"_s;
    for (const auto& [connect, timeout] : {std::pair{1, 6.0}, std::pair{3, 6.0}, std::pair{10, 13.0}}) {
        server.connectTimeoutSeconds = connect;
        const NetworkSummaryOutcome summary = collect(server);
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->serverName, u"node7");
        EXPECT_EQ(summary->connections.value(5).username, u"ada"_s);
        const FakeRunner::Call call = m_runner->calls().last();
        EXPECT_EQ(call.command, telemetryCommandLine(networkScript(), false, false, timeout));
        EXPECT_EQ(call.timeoutSeconds, timeout) << "connect time-out " << connect;
        EXPECT_EQ(call.remoteInput, std::nullopt);
    }
}

TEST_F(CollectDirectNetworkSummary, SudoServerRunsTheScriptThroughSudo)
{
    ServerConfig server;
    server.sudoEnabled = true;
    server.sudoPassword = u"s3cret"_s;
    ASSERT_TRUE(collect(server));
    EXPECT_EQ(m_runner->calls().last().command,
              telemetryCommandLine(networkScript(), true, true, m_runner->calls().last().timeoutSeconds));
    EXPECT_EQ(m_runner->calls().last().remoteInput, u"s3cret\n"_s);

    server.sudoPassword.reset();
    server.sudoUsesSSHPassword = false;
    ASSERT_TRUE(collect(server));
    EXPECT_EQ(m_runner->calls().last().command,
              telemetryCommandLine(networkScript(), true, false, m_runner->calls().last().timeoutSeconds));
}

TEST_F(CollectDirectNetworkSummary, RunnerErrorIsPassedOnUnchanged)
{
    for (const RunnerError& error :
         {RunnerError::ssh(SSHError::timeout()), RunnerError::ssh(SSHError::nonZeroExit(255, u"refused"_s))}) {
        m_runner = std::make_shared<FakeRunner>(
            [error](const FakeRunner::Call&) { return CommandOutput(std::unexpected(error)); });
        const NetworkSummaryOutcome summary = collect(ServerConfig{});
        ASSERT_FALSE(summary);
        EXPECT_EQ(summary.error(), error);
    }
}

// The output is read on a pool thread, not on the thread that answered the command (in the real
// runner, the thread that drives every ssh child).
TEST_F(CollectDirectNetworkSummary, ReadsTheOutputOffTheRunnersThread)
{
    m_runner->holdAnswers(true);
    QFuture<NetworkSummaryOutcome> pending = collectDirectNetworkSummary(context(), ServerConfig{}, {}, t0);
    QThread* parsedOn = nullptr;
    QFuture<void> seen = chain(pending).then(
        QtFuture::Launch::Sync, [&parsedOn](const NetworkSummaryOutcome&) { parsedOn = QThread::currentThread(); });
    ASSERT_EQ(m_runner->heldCount(), 1);
    m_runner->release(0);
    seen.waitForFinished();
    EXPECT_NE(parsedOn, QThread::currentThread());
    EXPECT_TRUE(waitForResult(pending));
}

} // namespace
