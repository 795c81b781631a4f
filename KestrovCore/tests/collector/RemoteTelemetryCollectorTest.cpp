// One collection pass over a scripted runner: which servers run, what a bundle turns into, the
// capability gates, the agent's records under the record's name, the failure entry and its stable
// identities, and that a pass starts every server at once without waiting on the caller's thread.
#include "TestFiles.h"
#include "TestPaths.h"
#include "support/FakeRunner.h"

#include "agent/AgentExport.h"
#include "collection/TelemetryCommand.h"
#include "collector/MockTelemetryFactory.h"
#include "collector/RemoteTelemetryCollector.h"
#include "collector/ServerCollection.h"
#include "collector/TelemetryBundleCommand.h"
#include "concurrent/ReadyFuture.h"
#include "concurrent/WaitForResult.h"
#include "json/UUIDText.h"
#include "model/StableID.h"
#include "network/NetworkScript.h"
#include "runs/TrainingLogDiscovery.h"
#include "runs/TrainingRuns.h"
#include "secrets/InMemorySecretStore.h"
#include "ssh/SSHSessionPool.h"

#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace kestrov;
using namespace Qt::StringLiterals;
using kestrov::test::FakeRunner;
using kestrov::test::passTokenOf;

namespace {

const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);

QString bundleFixture()
{
    return QString::fromUtf8(test::readAll(QStringLiteral(KESTROV_TEST_DATA_DIR "/collector/bundle-two-gpus.txt")));
}

ServerConfig serverNamed(const QString& name)
{
    ServerConfig s;
    s.id = StableID::uuid(u"test-server:"_s + name);
    s.name = name;
    s.host = name + u".lab.example"_s;
    s.user = u"ada"_s;
    return s;
}

QList<qint64> pidsOf(const QList<ProcessStat>& processes)
{
    QList<qint64> pids;
    for (const ProcessStat& p : processes)
        pids << p.pid;
    return pids;
}

class Collector : public ::testing::Test {
protected:
    // Every bundle command answers `answer`, with "{pass}" in it standing for the command's pass
    // token; other commands print nothing.
    void answerBundlesWith(CommandOutput answer)
    {
        m_runner = std::make_shared<FakeRunner>([answer](const FakeRunner::Call& call) {
            if (!call.command.contains(u"__KESTROV_SECTION_GPU__"_s))
                return CommandOutput(QString());
            CommandOutput output = answer;
            if (output)
                output->replace(u"{pass}"_s, passTokenOf(call.command));
            return output;
        });
    }

    CollectionContext context() const
    {
        return CollectionContext{m_runner, {}, KeychainPasswordStore(m_secrets), &m_cache, m_clock};
    }

    AppSnapshot collect(const QList<ServerConfig>& servers) const
    {
        return waitForResult(RemoteTelemetryCollector(context()).collect(servers));
    }

    // The bundle commands among the calls (each server also runs its SSH access and retention scripts).
    QList<FakeRunner::Call> bundleCalls() const
    {
        QList<FakeRunner::Call> calls = m_runner->calls();
        calls.removeIf(
            [](const FakeRunner::Call& call) { return !call.command.contains(u"__KESTROV_SECTION_GPU__"_s); });
        return calls;
    }

    // Answers held commands, the newest first or the oldest first, until the pass has ended: the
    // retention script of a server is only asked for once its access script has answered.
    void releaseUntilFinished(const QFuture<AppSnapshot>& pass, bool newestFirst) const
    {
        while (!pass.isFinished()) {
            const qsizetype held = m_runner->heldCount();
            if (held > 0)
                m_runner->release(newestFirst ? held - 1 : 0);
            else
                QThread::msleep(1);
        }
    }

    std::shared_ptr<FakeRunner> m_runner = std::make_shared<FakeRunner>();
    std::shared_ptr<InMemorySecretStore> m_secrets = std::make_shared<InMemorySecretStore>();
    mutable PublicIPCache m_cache;
    Clock m_clock = [] { return t0; };
};

TEST_F(Collector, WithoutAnEnabledServerGivesTheEmptySnapshotAndRunsNothing)
{
    ServerConfig off = serverNamed(u"off"_s);
    off.isEnabled = false;
    EXPECT_EQ(collect({}), AppSnapshot::empty());
    EXPECT_EQ(collect({off, off}), AppSnapshot::empty());
    EXPECT_TRUE(m_runner->calls().isEmpty());
}

TEST_F(Collector, RunsTheBundleScriptOfEveryEnabledServerOnly)
{
    ServerConfig on = serverNamed(u"on"_s);
    on.connectTimeoutSeconds = 2;
    ServerConfig slow = serverNamed(u"slow"_s);
    slow.connectTimeoutSeconds = 30;
    slow.logPaths = {u"/srv/train.log"_s};
    ServerConfig off = serverNamed(u"off"_s);
    off.isEnabled = false;

    const AppSnapshot snapshot = collect({off, slow, on});

    ASSERT_EQ(snapshot.servers.size(), 2);
    EXPECT_EQ(snapshot.servers[0].name, u"on");
    EXPECT_EQ(snapshot.servers[1].name, u"slow");
    QList<FakeRunner::Call> calls = bundleCalls();
    // Each server's network is sampled by a script of its own.
    const QList<FakeRunner::Call> all = m_runner->calls();
    EXPECT_EQ(std::count_if(all.cbegin(), all.cend(),
                            [](const FakeRunner::Call& call) {
                                return call.command
                                    == telemetryCommandLine(networkScript(), false, false, call.timeoutSeconds);
                            }),
              2);
    ASSERT_EQ(calls.size(), 2);
    std::sort(calls.begin(), calls.end(), [](const auto& a, const auto& b) { return a.server.name < b.server.name; });
    EXPECT_EQ(calls[0].command,
              telemetryCommandLine(telemetryBundleCommand(on, passTokenOf(calls[0].command)), false, false, 12));
    EXPECT_EQ(calls[0].timeoutSeconds, 12.0);
    EXPECT_EQ(calls[1].command,
              telemetryCommandLine(telemetryBundleCommand(slow, passTokenOf(calls[1].command)), false, false, 38));
    EXPECT_NE(passTokenOf(calls[0].command), passTokenOf(calls[1].command));
    EXPECT_EQ(calls[1].timeoutSeconds, 38.0);
    EXPECT_EQ(calls[1].remoteInput, std::nullopt);
}

TEST_F(Collector, TurnsABundleIntoGPUsProcessesWithoutHelpersAndSensors)
{
    answerBundlesWith(bundleFixture());
    const ServerConfig server = serverNamed(u"gpu-a"_s);

    const AppSnapshot snapshot = collect({server});

    ASSERT_EQ(snapshot.servers.size(), 1);
    const ServerSummary& summary = snapshot.servers[0];
    EXPECT_EQ(summary.id, server.id);
    EXPECT_EQ(summary.host, server.host);
    EXPECT_EQ(summary.state, ServerConnectionState::connected);
    ASSERT_EQ(summary.gpus.size(), 2);
    EXPECT_EQ(summary.gpus[0].name, u"NVIDIA A100-SXM4-80GB");
    EXPECT_EQ(summary.gpus[1].name, u"NVIDIA GeForce RTX 3090");
    EXPECT_EQ(summary.activeRuns, 1);
    EXPECT_EQ(summary.diskFreeGB, std::nullopt);
    EXPECT_EQ(summary.lastSeen, t0);

    // The script's bash, ps and awk, which carry the pass's token, are left out; the user's "tail -n
    // 120" stays. Equal shares keep the table's order.
    EXPECT_EQ(pidsOf(snapshot.processes), (QList<qint64>{4242, 6001, 6002, 5150, 17}));
    const ProcessStat& trainer = snapshot.processes[0];
    EXPECT_EQ(trainer.serverName, u"gpu-a");
    EXPECT_EQ(trainer.capturedAt, t0);
    EXPECT_EQ(trainer.gpuMemoryMB, 61000.0) << "the first GPU process of the pid";
    EXPECT_EQ(trainer.gpuBusID, u"00000000:07:00.0"_s);
    const ProcessStat& sleeper = snapshot.processes[3];
    EXPECT_EQ(sleeper.gpuMemoryMB, 300.0);
    EXPECT_EQ(sleeper.kind, ProcessKind::gpu);
    EXPECT_EQ(snapshot.processes[4].gpuMemoryMB, std::nullopt);

    ASSERT_EQ(snapshot.sensors.size(), 1);
    const SystemSensors& sensors = snapshot.sensors[0];
    EXPECT_EQ(sensors.serverName, u"gpu-a");
    EXPECT_EQ(sensors.capturedAt, t0);
    ASSERT_EQ(sensors.cpuTemperatures.size(), 2);
    EXPECT_DOUBLE_EQ(sensors.cpuTemperatures[1].celsius, 52.0);
    ASSERT_EQ(sensors.diskIO.size(), 1);
    EXPECT_DOUBLE_EQ(sensors.diskIO[0].readKBps, 1024.0) << "512-byte sectors over one second";
    EXPECT_DOUBLE_EQ(sensors.diskIO[0].writeKBps, 2048.0);
    EXPECT_EQ(sensors.loadAverage, (QList<double>{1.5, 0.75, 0.25}));

    // The network script printed nothing: a summary without interfaces or sockets.
    ASSERT_EQ(snapshot.networkSummaries.size(), 1);
    EXPECT_EQ(snapshot.networkSummaries[0].serverName, u"gpu-a");
    EXPECT_EQ(snapshot.networkSummaries[0].generatedAt, t0);
    EXPECT_EQ(snapshot.networkSummaries[0].summarySource, u"ssh-network-rules");
    EXPECT_TRUE(snapshot.networkSummaries[0].interfaces.isEmpty());

    // ada's training makes her run; the discovery found no log (the runner printed nothing), so the
    // run keeps its anchor.
    ASSERT_EQ(snapshot.runs.size(), 1);
    const TrainingRun& run = snapshot.runs[0];
    EXPECT_EQ(run.name, u"ada · python3"_s);
    EXPECT_EQ(run.serverName, u"gpu-a");
    EXPECT_EQ(run.id, TrainingRuns::userRunID(server, u"ada"_s, 4242));
    EXPECT_EQ(run.hyperparameters, (QMap<QString, QString>{{u"lr"_s, u"3e-4"_s}, {u"__anchor_pid__"_s, u"4242"_s}}));
    EXPECT_DOUBLE_EQ(run.vramUsedGB, (61000.0 + 300.0) / 1024);
    EXPECT_DOUBLE_EQ(run.gpuUtilization, 69.0);
    const QList<FakeRunner::Call> calls = m_runner->calls();
    EXPECT_EQ(std::count_if(calls.cbegin(), calls.cend(),
                            [](const FakeRunner::Call& call) { return call.command.contains(u"A=(4242)"_s); }),
              1);

    // Nothing here crosses an alert limit, and the script fall-back has no usage or agent data.
    EXPECT_TRUE(snapshot.alerts.isEmpty());
    EXPECT_TRUE(snapshot.labEvents.isEmpty());
    EXPECT_TRUE(snapshot.usageSummaries.isEmpty());
    EXPECT_TRUE(snapshot.agentStatuses.isEmpty());
}

TEST_F(Collector, ServerWhoseGPUQueryPrintedNothingIsDegradedAndHasNoSensorsWithoutReadings)
{
    answerBundlesWith(u"__KESTROV_SECTION_GPU__\n__KESTROV_SECTION_PROCESSES__\n"
                      u"  1     0 root S 0.0 0.1 10:00 1200 systemd /sbin/init\n"
                      u"__KESTROV_SECTION_LOG__\n"_s);
    const AppSnapshot snapshot = collect({serverNamed(u"cpu-only"_s)});
    ASSERT_EQ(snapshot.servers.size(), 1);
    EXPECT_EQ(snapshot.servers[0].state, ServerConnectionState::degraded);
    EXPECT_TRUE(snapshot.servers[0].gpus.isEmpty());
    EXPECT_EQ(pidsOf(snapshot.processes), QList<qint64>{1});
    EXPECT_TRUE(snapshot.sensors.isEmpty());
}

TEST_F(Collector, SnapshotIsStampedAfterEveryServer)
{
    answerBundlesWith(bundleFixture());
    auto ticks = std::make_shared<std::atomic<qint64>>(0);
    m_clock = [ticks] { return t0.addSecs(ticks->fetch_add(1)); };
    const AppSnapshot snapshot = collect({serverNamed(u"a"_s), serverNamed(u"b"_s)});
    ASSERT_EQ(snapshot.servers.size(), 2);
    for (const ServerSummary& server : snapshot.servers)
        EXPECT_GT(snapshot.timestamp, server.lastSeen);
}

// Which parts of the script's text count, by the record's agent settings.
struct GateCase {
    const char* name;
    bool agentEnabled;
    QList<QString> capabilities;
    qsizetype gpus;
    qsizetype processes;
};

void PrintTo(const GateCase& c, std::ostream* out)
{
    *out << c.name;
}

class CollectorGate : public Collector, public ::testing::WithParamInterface<GateCase> { };

TEST_P(CollectorGate, AppliesToTheScriptFallBackOfAnAgentServer)
{
    answerBundlesWith(bundleFixture());
    ServerConfig server = serverNamed(u"agent-box"_s);
    server.agentEnabled = GetParam().agentEnabled;
    server.agentCapabilities = GetParam().capabilities;

    const AppSnapshot snapshot = collect({server});

    // The agent command prints nothing here: the agent is unreachable and the script is read instead.
    QList<FakeRunner::Call> agentCalls = m_runner->calls();
    agentCalls.removeIf([](const FakeRunner::Call& call) { return !call.command.contains(u"/v1/export"_s); });
    ASSERT_EQ(agentCalls.size(), server.agentEnabled ? 1 : 0);
    if (server.agentEnabled) {
        EXPECT_EQ(agentCalls[0].command, agentExportCommand(server));
    }
    ASSERT_EQ(bundleCalls().size(), 1);
    EXPECT_EQ(bundleCalls()[0].command,
              telemetryCommandLine(telemetryBundleCommand(server, passTokenOf(bundleCalls()[0].command)), false, false,
                                   bundleCalls()[0].timeoutSeconds));
    ASSERT_EQ(snapshot.servers.size(), 1);
    EXPECT_EQ(snapshot.servers[0].gpus.size(), GetParam().gpus);
    EXPECT_EQ(snapshot.servers[0].state,
              GetParam().gpus ? ServerConnectionState::connected : ServerConnectionState::degraded);
    EXPECT_EQ(snapshot.processes.size(), GetParam().processes);
    EXPECT_EQ(snapshot.sensors.size(), 1) << "sensors have no gate";
}

INSTANTIATE_TEST_SUITE_P(
    Capabilities,
    CollectorGate,
    ::testing::Values(GateCase{"no agent: no gate", false, {}, 2, 5},
                      GateCase{"agent without capabilities", true, {}, 0, 0},
                      GateCase{"agent with GPU telemetry only", true, {u"gpuTelemetry"_s}, 2, 0},
                      GateCase{"agent with the process table only", true, {u"processTable"_s}, 0, 5},
                      GateCase{"agent with both", true, {u"processTable"_s, u"gpuTelemetry"_s}, 2, 5}));

TEST_F(Collector, SudoServerRunsTheBundleThroughSudoWithItsPasswordOnStandardInput)
{
    answerBundlesWith(bundleFixture());
    ServerConfig server = serverNamed(u"sudo-box"_s);
    server.sudoEnabled = true;
    server.sudoPassword = u" pw "_s;

    EXPECT_EQ(collect({server}).servers.value(0).state, ServerConnectionState::connected);

    ASSERT_EQ(bundleCalls().size(), 1);
    EXPECT_EQ(bundleCalls()[0].command,
              telemetryCommandLine(telemetryBundleCommand(server, passTokenOf(bundleCalls()[0].command)), true, true,
                                   bundleCalls()[0].timeoutSeconds));
    EXPECT_EQ(bundleCalls()[0].remoteInput, u"pw\n"_s);
    QList<FakeRunner::Call> network = m_runner->calls();
    network.removeIf([](const FakeRunner::Call& call) { return !call.command.contains(u"__KESTROV_NETWORK_IP__"_s); });
    ASSERT_EQ(network.size(), 1);
    EXPECT_EQ(network[0].command, telemetryCommandLine(networkScript(), true, true, network[0].timeoutSeconds));
    EXPECT_EQ(network[0].remoteInput, u"pw\n"_s);
    // The log discovery of ada's run goes through sudo with the same password.
    const QList<FakeRunner::Call> calls = m_runner->calls();
    const auto discovery = std::find_if(calls.cbegin(), calls.cend(), [](const FakeRunner::Call& call) {
        return call.command.contains(u"A=(4242)"_s);
    });
    ASSERT_NE(discovery, calls.cend());
    EXPECT_EQ(discovery->command,
              telemetryCommandLine(TrainingLogDiscovery::perUserLogDiscoveryCommand({4242}), true, true,
                                   discovery->timeoutSeconds));
    EXPECT_EQ(discovery->remoteInput, u"pw\n"_s);
}

TEST_F(Collector, LoginScriptsRunBesideTheBundleAndTheirFailureOnlyLeavesLoginDataEmpty)
{
    const QString bundle = bundleFixture();
    m_runner = std::make_shared<FakeRunner>([bundle](const FakeRunner::Call& call) -> CommandOutput {
        if (call.command.contains(u"__KESTROV_SECTION_GPU__"_s))
            return bundle;
        return std::unexpected(RunnerError::ssh(SSHError::timeout()));
    });

    const AppSnapshot snapshot = collect({serverNamed(u"gpu-a"_s)});

    ASSERT_EQ(snapshot.servers.size(), 1);
    EXPECT_EQ(snapshot.servers[0].state, ServerConnectionState::connected);
    EXPECT_TRUE(snapshot.alerts.isEmpty());
    QStringList scripts;
    for (const FakeRunner::Call& call : m_runner->calls()) {
        if (call.command.contains(u"__KESTROV_SSHAUTH__"_s))
            scripts << u"access"_s;
        if (call.command.contains(u"__KESTROV_RETENTION__"_s))
            scripts << u"retention"_s;
    }
    EXPECT_EQ(scripts, QStringList({u"access"_s, u"retention"_s})) << "the store is trimmed even without events";
}

// The failure entry of a server whose bundle could not be had.
TEST_F(Collector, FailedServerBecomesAnOfflineEntryWithACriticalAlertAndAnEvent)
{
    answerBundlesWith(std::unexpected(RunnerError::ssh(SSHError::timeout())));
    ServerConfig server = serverNamed(u"down"_s);
    server.id = QUuid::fromString(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"_s);

    const AppSnapshot snapshot = collect({server});

    ASSERT_EQ(snapshot.servers.size(), 1);
    EXPECT_EQ(
        snapshot.servers[0],
        (ServerSummary{server.id, u"down"_s, server.host, ServerConnectionState::offline, {}, 0, std::nullopt, t0}));
    const QUuid alertID = StableID::uuid(
        u"alert:0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D:SSH collection failed:The SSH command timed out.:"_s);
    ASSERT_EQ(snapshot.alerts.size(), 1);
    EXPECT_EQ(snapshot.alerts[0],
              (KestrovAlert{alertID, AlertSeverity::critical, u"SSH collection failed"_s,
                            u"The SSH command timed out."_s, u"down"_s, std::nullopt, t0}));
    ASSERT_EQ(snapshot.labEvents.size(), 1);
    EXPECT_EQ(snapshot.labEvents[0],
              (LabEvent{u"lab-event:"_s + uuidText(alertID).toLower(), t0, AlertSeverity::critical, u"collection"_s,
                        u"SSH collection failed"_s, u"The SSH command timed out."_s, u"down"_s, std::nullopt,
                        std::nullopt, std::nullopt}));
    EXPECT_TRUE(QRegularExpression(u"^lab-event:[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$"_s)
                    .match(snapshot.labEvents[0].id)
                    .hasMatch())
        << snapshot.labEvents[0].id.toStdString();
    EXPECT_TRUE(snapshot.processes.isEmpty());
    EXPECT_TRUE(snapshot.sensors.isEmpty());
    EXPECT_TRUE(snapshot.runs.isEmpty());
}

TEST_F(Collector, SameFailureKeepsItsIdentitiesAndAnotherFailureGetsNewOnes)
{
    const ServerConfig server = serverNamed(u"down"_s);
    answerBundlesWith(std::unexpected(RunnerError::ssh(SSHError::timeout())));
    const AppSnapshot first = collect({server});
    m_clock = [] { return t0.addSecs(2); };
    const AppSnapshot second = collect({server});
    answerBundlesWith(std::unexpected(RunnerError::ssh(SSHError::nonZeroExit(255, u"Connection refused\r\n"_s))));
    const AppSnapshot other = collect({server});
    const AppSnapshot otherServer = collect({serverNamed(u"down-too"_s)});

    ASSERT_EQ(first.alerts.size(), 1);
    ASSERT_EQ(second.alerts.size(), 1);
    EXPECT_EQ(second.alerts[0].id, first.alerts[0].id);
    EXPECT_EQ(second.labEvents[0].id, first.labEvents[0].id);
    EXPECT_EQ(second.alerts[0].timestamp, t0.addSecs(2));
    ASSERT_EQ(other.alerts.size(), 1);
    EXPECT_EQ(other.alerts[0].message, u"SSH exited with code 255: Connection refused\r\n");
    EXPECT_NE(other.alerts[0].id, first.alerts[0].id);
    EXPECT_NE(otherServer.alerts.value(0).id, other.alerts[0].id);
}

TEST_F(Collector, OneFailingServerLeavesTheOthersWhole)
{
    m_runner = std::make_shared<FakeRunner>([bundle = bundleFixture()](const FakeRunner::Call& call) {
        if (call.server.name == u"broken")
            return CommandOutput(std::unexpected(RunnerError::ssh(SSHError::missingSSH())));
        return CommandOutput(QString(bundle).replace(u"{pass}"_s, passTokenOf(call.command)));
    });
    const AppSnapshot snapshot = collect({serverNamed(u"broken"_s), serverNamed(u"fine"_s)});
    ASSERT_EQ(snapshot.servers.size(), 2);
    EXPECT_EQ(snapshot.servers[0].state, ServerConnectionState::offline);
    EXPECT_EQ(snapshot.servers[1].state, ServerConnectionState::connected);
    EXPECT_EQ(snapshot.alerts.value(0).message, u"The /usr/bin/ssh executable was not found.");
    EXPECT_EQ(snapshot.processes.size(), 5);
}

// Every server's command is under way before any has answered, collect() returns before the first
// answer, and the servers come out by name whatever order they finish in.
TEST_F(Collector, StartsEveryServerAtOnceAndReturnsBeforeAnyAnswers)
{
    answerBundlesWith(bundleFixture());
    m_runner->holdAnswers(true);
    QList<ServerConfig> servers;
    for (int i = 0; i < 50; ++i)
        servers << serverNamed(u"node-%1"_s.arg(i, 2, 10, QChar(u'0')));

    QFuture<AppSnapshot> pass = RemoteTelemetryCollector(context()).collect(servers);

    EXPECT_FALSE(pass.isFinished());
    ASSERT_EQ(m_runner->heldCount(), 150) << "each server's bundle, its SSH access script and its network sample";
    releaseUntilFinished(pass, true); // the last server first
    const AppSnapshot snapshot = waitForResult(pass);
    ASSERT_EQ(snapshot.servers.size(), 50);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(snapshot.servers[i].name, servers[i].name);
    EXPECT_EQ(snapshot.processes.size(), 250);
}

TEST_F(Collector, PassesMayOverlapAndShareNothing)
{
    answerBundlesWith(bundleFixture());
    m_runner->holdAnswers(true);
    const RemoteTelemetryCollector collector(context());
    QFuture<AppSnapshot> first = collector.collect({serverNamed(u"a"_s)});
    QFuture<AppSnapshot> second = collector.collect({serverNamed(u"b"_s), serverNamed(u"c"_s)});
    ASSERT_EQ(m_runner->heldCount(), 9) << "each server's bundle, its SSH access script and its network sample";
    releaseUntilFinished(first, false);
    releaseUntilFinished(second, false);
    EXPECT_EQ(waitForResult(first).servers.size(), 1);
    EXPECT_EQ(waitForResult(second).servers.size(), 2);
}

// Records of one machine take turns, a few at once, while other machines run beside them: each
// script's time limit then counts from its own start, not from the start of the queue it waited in.
TEST_F(Collector, RecordsOfOneMachineTakeTurnsWhileOtherMachinesRunBeside)
{
    answerBundlesWith(bundleFixture());
    m_runner->holdAnswers(true);
    QList<ServerConfig> servers;
    for (int i = 0; i < 10; ++i) {
        ServerConfig record = serverNamed(u"shared-%1"_s.arg(i));
        record.host = u"Lab.Example"_s;
        servers << record;
    }
    ServerConfig otherPort = servers.first();
    otherPort.name = u"other-port"_s;
    otherPort.port = 2222;
    servers << otherPort << serverNamed(u"alone"_s);

    QFuture<AppSnapshot> pass = RemoteTelemetryCollector(context()).collect(servers);

    EXPECT_EQ(bundleCalls().size(), SSHSessionPool::sessionsPerServer + 2)
        << "the shared machine's first turns and the two other machines";
    releaseUntilFinished(pass, false);
    const AppSnapshot snapshot = waitForResult(pass);
    ASSERT_EQ(snapshot.servers.size(), 12);
    QStringList read;
    for (const ServerSummary& server : snapshot.servers) {
        EXPECT_EQ(server.state, ServerConnectionState::connected) << server.name.toStdString();
        read << server.name;
    }
    QStringList asked;
    for (const ServerConfig& server : servers)
        asked << server.name;
    read.sort();
    asked.sort();
    EXPECT_EQ(read, asked);
    EXPECT_EQ(bundleCalls().size(), 12);
}

TEST(MockTelemetryFactory, GivesTheDemoSnapshotOfTheTick)
{
    const AppSnapshot a = MockTelemetryFactory().snapshot(3);
    EXPECT_EQ(a.servers.size(), 2);
    EXPECT_FALSE(a.runs.isEmpty());
}

// A bundle the agent sent, with its records: what the server's result keeps of each, under which name.
class CollectorAgentBundle : public Collector {
protected:
    static TelemetryBundleResult agentBundle()
    {
        TelemetryBundleResult bundle;
        bundle.output = bundleFixture();
        const QString agentName = u"agent-says"_s;
        bundle.usageSummary = UsageSummary{};
        bundle.usageSummary->serverName = agentName;
        bundle.networkSummary = NetworkSummary{};
        bundle.networkSummary->serverName = agentName;
        bundle.networkSummary->sshLogStatus = u"ok"_s;
        bundle.agentStatus = AgentStatus{};
        bundle.agentStatus->serverName = agentName;
        LabEvent event;
        event.id = u"agent-event-1"_s;
        event.serverName = agentName;
        event.username = u"ada"_s;
        bundle.labEvents = QList<LabEvent>{event};
        bundle.labEventStore = LabEventStoreSummary{};
        bundle.labEventStore->serverName = agentName;
        bundle.recorderHealth = RecorderHealth{};
        bundle.recorderHealth->serverName = agentName;
        bundle.modelManager = ModelManager{};
        return bundle;
    }

    static ServerAccessData accessData()
    {
        SSHAuthEvent login;
        login.id = u"failed-203.0.113.7"_s;
        login.type = u"failed"_s;
        RetentionStats retention;
        retention.path = u"/var/lib/oriv-danth/traffic"_s;
        return {SSHAccessResult{{login}, u"198.51.100.4"_s, u"raw line\n"_s, u"ok"_s}, retention};
    }

    ServerCollectionResult fromBundle(const ServerConfig& server, const TelemetryBundleResult& bundle)
    {
        return waitForResult(
            ServerCollection::collectFromBundle(context(), server, bundle, t0, readyFuture(accessData())));
    }

    ServerConfig m_server = [] {
        ServerConfig s = serverNamed(u"record-name"_s);
        s.agentEnabled = true;
        s.agentCapabilities = {u"gpuTelemetry"_s, u"processTable"_s, u"usageSummaries"_s};
        return s;
    }();
};

TEST_F(CollectorAgentBundle, RecordsCarryTheRecordsNameExceptANamedRecorderHealthOrModelManager)
{
    const ServerCollectionResult result = fromBundle(m_server, agentBundle());

    EXPECT_EQ(result.summary.name, u"record-name");
    ASSERT_EQ(result.usageSummaries.size(), 1);
    EXPECT_EQ(result.usageSummaries[0].serverName, u"record-name");
    ASSERT_EQ(result.agentStatuses.size(), 1);
    EXPECT_EQ(result.agentStatuses[0].serverName, u"record-name");
    ASSERT_EQ(result.labEventStores.size(), 1);
    EXPECT_EQ(result.labEventStores[0].serverName, u"record-name");
    ASSERT_EQ(result.labEvents.size(), 1);
    EXPECT_EQ(result.labEvents[0].serverName, u"record-name");
    EXPECT_EQ(result.labEvents[0].id, u"agent-event-1");
    EXPECT_EQ(result.labEvents[0].username, u"ada"_s);
    ASSERT_TRUE(result.recorderHealth);
    EXPECT_EQ(result.recorderHealth->serverName, u"agent-says") << "the agent's own name stays";
    ASSERT_TRUE(result.modelManager);
    EXPECT_EQ(result.modelManager->serverName, u"record-name") << "an empty name takes the record's";

    TelemetryBundleResult unnamed = agentBundle();
    unnamed.recorderHealth->serverName.clear();
    unnamed.modelManager->serverName = u"manager-host"_s;
    const ServerCollectionResult swapped = fromBundle(m_server, unnamed);
    EXPECT_EQ(swapped.recorderHealth->serverName, u"record-name");
    EXPECT_EQ(swapped.modelManager->serverName, u"manager-host");
}

// A row leaves the table only when the script named it as one of its own and it carries the pass's
// token and belongs to the pass's account: another account's process that copies the token stays,
// and so does the account's own process that the script did not name.
TEST_F(CollectorAgentBundle, OnlyTheScriptsOwnRowsWithThePassTokenLeaveTheTable)
{
    const QString token = u"0123456789abcdef0123456789abcdef"_s;
    TelemetryBundleResult bundle;
    bundle.passToken = token;
    bundle.output = u"__KESTROV_SECTION_PROCESSES__\n"
                    " 7001  7000 ada   S  4.0  0.0  00:00  3400 bash   bash -lc ... args=%1 --no-headers\n"
                    " 8001     1 bob   S  0.0  0.0  00:10   900 bash   bash -c sleep 600 %1\n"
                    " 8002     1 ada   S  0.0  0.0  00:10   900 bash   bash -c sleep 600 %1\n"
                    " 8003     1 ada   S  0.0  0.0  00:10   900 sleep  sleep 600\n"
                    "kestrov-pass %1 7001 8001\n"
                    "kestrov-pass ffffffffffffffffffffffffffffffff 8002\n"_s.arg(token);

    const ServerCollectionResult result = fromBundle(m_server, bundle);

    QList<qint64> pids;
    for (const ProcessStat& process : result.processes)
        pids << process.pid;
    EXPECT_EQ(pids, (QList<qint64>{8001, 8002, 8003}));
}

TEST_F(CollectorAgentBundle, NetworkSummaryCarriesTheLoginDataOfTheAccessSide)
{
    const ServerCollectionResult result = fromBundle(m_server, agentBundle());
    ASSERT_EQ(result.networkSummaries.size(), 1);
    const NetworkSummary& network = result.networkSummaries[0];
    const ServerAccessData access = accessData();
    EXPECT_EQ(network.serverName, u"record-name");
    EXPECT_EQ(network.sshEvents, access.access.events);
    EXPECT_EQ(network.serverPublicIP, u"198.51.100.4"_s);
    EXPECT_EQ(network.rawAuthLog, u"raw line\n");
    EXPECT_EQ(network.sshLogStatus, u"ok");
    EXPECT_EQ(network.retention, access.retention);
}

TEST_F(CollectorAgentBundle, UsageCountsByItsCapabilityAloneWhetherOrNotTheAgentIsEnabled)
{
    ServerConfig noUsage = m_server;
    noUsage.agentCapabilities.removeAll(u"usageSummaries"_s);
    EXPECT_TRUE(fromBundle(noUsage, agentBundle()).usageSummaries.isEmpty());

    ServerConfig agentOff = m_server;
    agentOff.agentEnabled = false;
    EXPECT_EQ(fromBundle(agentOff, agentBundle()).usageSummaries.size(), 1);
}

TEST_F(CollectorAgentBundle, AnEmptyEventListFromTheAgentStaysEmpty)
{
    TelemetryBundleResult bundle = agentBundle();
    bundle.labEvents = QList<LabEvent>{};
    EXPECT_TRUE(fromBundle(m_server, bundle).labEvents.isEmpty());
}

TEST_F(CollectorAgentBundle, AScriptBundleHasNoAgentRecordsAndASampledNetworkWithTheLoginData)
{
    m_runner = std::make_shared<FakeRunner>([](const FakeRunner::Call&) {
        return CommandOutput(u"__KESTROV_NETWORK_DEV__\neth0: 100 2 0 0 0 0 0 0 300 4 0 0 0 0 0 0\n"_s);
    });
    TelemetryBundleResult bundle;
    bundle.output = bundleFixture();
    const ServerCollectionResult result = fromBundle(m_server, bundle);
    EXPECT_EQ(result.summary.state, ServerConnectionState::connected);
    EXPECT_TRUE(result.usageSummaries.isEmpty());
    EXPECT_TRUE(result.agentStatuses.isEmpty());
    EXPECT_TRUE(result.labEventStores.isEmpty());
    EXPECT_FALSE(result.recorderHealth);
    EXPECT_FALSE(result.modelManager);
    ASSERT_EQ(result.networkSummaries.size(), 1);
    const NetworkSummary& network = result.networkSummaries[0];
    EXPECT_EQ(network.serverName, u"record-name");
    EXPECT_EQ(network.summarySource, u"ssh-network-rules");
    EXPECT_EQ(network.totalTxBytes, 300);
    EXPECT_EQ(network.sshEvents, accessData().access.events);
    EXPECT_EQ(network.retention, accessData().retention);
}

// An agent's bundle may carry GPUs and processes but no sensor section: the sensors are then read by
// the script's own sensor sections, and a bundle that carries them runs no such script.
struct SensorsCase {
    const char* name;
    bool bundleCarriesSensors;
    std::optional<QString> scriptAnswer; // none: the sensors script fails
    qsizetype sensorScripts;
    QList<double> loadAverage; // empty: no sensors
};

void PrintTo(const SensorsCase& c, std::ostream* out)
{
    *out << c.name;
}

class CollectorAgentSensors : public CollectorAgentBundle, public ::testing::WithParamInterface<SensorsCase> { };

TEST_P(CollectorAgentSensors, AreReadOnTheServerWhenTheBundleCarriesNone)
{
    const SensorsCase& c = GetParam();
    m_runner = std::make_shared<FakeRunner>([c](const FakeRunner::Call& call) {
        if (!call.command.contains(u"__KESTROV_SECTION_LOADAVG__"_s))
            return CommandOutput(QString());
        if (!c.scriptAnswer)
            return CommandOutput(std::unexpected(RunnerError::ssh(SSHError::timeout())));
        return CommandOutput(*c.scriptAnswer);
    });
    TelemetryBundleResult bundle = agentBundle();
    if (!c.bundleCarriesSensors) {
        const qsizetype cut = bundle.output.indexOf(u"__KESTROV_SECTION_CPU_THERMAL__"_s);
        const qsizetype log = bundle.output.indexOf(u"__KESTROV_SECTION_LOG__"_s);
        bundle.output.remove(cut, log - cut);
    }

    const ServerCollectionResult result = fromBundle(m_server, bundle);

    QList<FakeRunner::Call> sensorCalls = m_runner->calls();
    sensorCalls.removeIf([](const FakeRunner::Call& call) {
        return call.command != telemetryCommandLine(sensorsCommand(), false, false, call.timeoutSeconds);
    });
    ASSERT_EQ(sensorCalls.size(), c.sensorScripts);
    EXPECT_EQ(result.summary.gpus.size(), 2) << "the bundle's GPUs stay";
    if (c.loadAverage.isEmpty()) {
        EXPECT_FALSE(result.sensors);
        return;
    }
    ASSERT_TRUE(result.sensors);
    EXPECT_EQ(result.sensors->serverName, u"record-name");
    EXPECT_EQ(result.sensors->capturedAt, t0);
    EXPECT_EQ(result.sensors->loadAverage, c.loadAverage);
    if (!c.bundleCarriesSensors) {
        ASSERT_EQ(result.sensors->diskIO.size(), 1);
        EXPECT_DOUBLE_EQ(result.sensors->diskIO[0].readKBps, 512.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bundles,
    CollectorAgentSensors,
    ::testing::Values(
        SensorsCase{"bundle with sensors",
                    true,
                    u"__KESTROV_SECTION_LOADAVG__\n9.00 9.00 9.00 1/2 3\n"_s,
                    0,
                    {1.5, 0.75, 0.25}},
        SensorsCase{"bundle without: read on the server",
                    false,
                    u"__KESTROV_SECTION_DISK_IO__\n---DPRE---\n 253 0 vda 1 0 0 0 1 0 0 0 0 0 0\n---DMID---\n"
                    u" 253 0 vda 2 0 1024 0 1 0 0 0 0 0 0\n---DEND---\n"
                    u"__KESTROV_SECTION_LOADAVG__\n15.40 19.90 21.60 3/900 12345\n"_s,
                    1,
                    {15.4, 19.9, 21.6}},
        SensorsCase{"bundle without, script printed no readings", false, u"__KESTROV_SECTION_LOADAVG__\n"_s, 1, {}},
        SensorsCase{"bundle without, script failed", false, std::nullopt, 1, {}}));

TEST_F(CollectorAgentBundle, NetworkSamplingThatFailsLeavesNoNetworkSummary)
{
    m_runner = std::make_shared<FakeRunner>(
        [](const FakeRunner::Call&) { return CommandOutput(std::unexpected(RunnerError::ssh(SSHError::timeout()))); });
    TelemetryBundleResult bundle;
    bundle.passToken = u"0123456789abcdef0123456789abcdef"_s;
    bundle.output = bundleFixture().replace(u"{pass}"_s, bundle.passToken);
    const ServerCollectionResult result = fromBundle(m_server, bundle);
    EXPECT_EQ(result.summary.state, ServerConnectionState::connected);
    EXPECT_EQ(result.processes.size(), 5);
    EXPECT_TRUE(result.networkSummaries.isEmpty()) << "login data goes nowhere without a network summary";
}

} // namespace
