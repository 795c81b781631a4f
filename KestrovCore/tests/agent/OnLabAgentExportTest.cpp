// The agent export against a stand-in agent of the test's own behind the lab's sshd, through the real
// SSH runner and the server's real curl: the socket, the port, every refusal and failure with its
// text, a server without curl, the fall-back to the script only when the agent is unreachable, the
// ingestion hook, and the capability gates and name rules on what the agent sent.
#include "TestPaths.h"
#include "support/LabAgent.h"
#include "support/LabPassAlerts.h"
#include "support/RecordingRunner.h"

#include "agent/AgentExport.h"
#include "collection/TelemetryCommand.h"
#include "collector/RemoteTelemetryCollector.h"
#include "json/ISODate.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

using kestrov::test::RecordingRunner;

const QString bundleMarker = u"__KESTROV_SECTION_GPU__"_s;

// The lab agent's export fixture as the agent serves it: its placeholders filled with the time of
// the answer, the agent's start and its server name (texts of the same length as these defaults).
QString servedExportFixture(const QString& now = u"2026-03-01T12:00:05Z"_s,
                            const QString& started = u"2026-03-01T08:00:00Z"_s)
{
    QFile file(QStringLiteral(KESTROV_SOURCE_DIR "/testlab/agent/fixtures/export.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    text.replace(u"{{now}}"_s, now);
    text.replace(u"{{started}}"_s, started);
    text.replace(u"{{name}}"_s, u"kestrov-lab"_s);
    return text;
}

class OnLabAgentExport : public kestrov::test::LabAgentTest {
protected:
    void SetUp() override
    {
        LabAgentTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_recorder = std::make_shared<RecordingRunner>(m_runner);
        // The lab's process table is the whole machine's: other work's zombies and runaways would add
        // alerts that these tests do not look at.
        m_server.processAnomalyAlertsEnabled = false;
    }

    CollectionContext context() const
    {
        IngestionHook hook = [told = m_told](const QString& server, qint64 bytes) {
            std::lock_guard lock(told->mutex);
            told->calls.append({server, bytes});
        };
        return CollectionContext{m_recorder, hook, m_passwords, &m_cache};
    }

    AgentExportOutcome fetch(const ServerConfig& server) const
    {
        return waitForResult(collectAgentExport(context(), server));
    }

    AppSnapshot collect(const ServerConfig& server) const
    {
        return waitForResult(RemoteTelemetryCollector(context()).collect({server}));
    }

    QList<std::pair<QString, qint64>> told() const
    {
        std::lock_guard lock(m_told->mutex);
        return m_told->calls;
    }

    static ServerConfig withAgent(ServerConfig server)
    {
        server.agentEnabled = true;
        server.agentCapabilities = {u"gpuTelemetry"_s, u"processTable"_s, u"usageSummaries"_s};
        return server;
    }

    // The lab's own stand-in GPUs: the script ran, not the agent's bundle.
    static bool readByTheScript(const AppSnapshot& snapshot)
    {
        return snapshot.servers.size() == 1 && snapshot.servers[0].gpus.size() == 2
            && snapshot.servers[0].gpus[0].name == u"NVIDIA H100 80GB HBM3";
    }

    struct Told {
        std::mutex mutex;
        QList<std::pair<QString, qint64>> calls;
    };
    std::shared_ptr<Told> m_told = std::make_shared<Told>();
    std::shared_ptr<RecordingRunner> m_recorder;
    KeychainPasswordStore m_passwords{std::make_shared<InMemorySecretStore>()};
    mutable PublicIPCache m_cache;
};

TEST_F(OnLabAgentExport, ReadsTheExportThroughTheSocket)
{
    ASSERT_TRUE(startAgent());
    const ServerConfig server = withAgent(agentOnSocket());

    const AgentExportOutcome outcome = fetch(server);

    ASSERT_TRUE(outcome.has_value()) << description(outcome.error()).toStdString();
    // The agent's whole-second dates read; with them the fixture is exactly what arrived.
    ASSERT_TRUE(outcome->agentStatus && outcome->agentStatus->startedAt);
    EXPECT_EQ(outcome->agentStatus->version, u"0.9.4-lab");
    const QString served = servedExportFixture(isoDateText(outcome->agentStatus->generatedAt),
                                               isoDateText(*outcome->agentStatus->startedAt));
    const auto fixture = AgentExport::decode(served.toUtf8());
    ASSERT_TRUE(fixture.has_value());
    EXPECT_EQ(*outcome, fixture->bundleResult());
    EXPECT_TRUE(outcome->usageSummary && outcome->networkSummary && outcome->labEvents && outcome->labEventStore
                && outcome->recorderHealth && outcome->modelManager);

    EXPECT_EQ(agentRequestLines(), QStringList{u"socket /v1/export?days=14"_s});
    EXPECT_EQ(told(), (QList<std::pair<QString, qint64>>{{u"kestrov-lab"_s, served.toUtf8().size()}}));
}

// A failed curl still prints "\n000": the port's answer must come through alone. The agent runs as
// root, as an administrator installs it: only then is its port believed.
TEST_F(OnLabAgentExport, ReadsTheExportThroughTheRootAgentsPortWhenTheSocketFails)
{
    KESTROV_LAB_VALUE_OR_SKIP(sudoAccount, "KESTROV_LAB_NOPASSWD_USER");
    ASSERT_TRUE(startAgentAsRoot(sudoAccount));
    QJsonObject document = QJsonDocument::fromJson(servedExportFixture().toUtf8()).object();
    document.insert(u"bundle"_s, u"__KESTROV_SECTION_LOG__\nstep 1 | loss 0.5 | naïve 🔒\n"_s);
    const QString body = QString::fromUtf8(QJsonDocument(document).toJson());
    setAgentControl(u"export"_s, u"body"_s, body);
    const ServerConfig server = withAgent(agentOnPort());

    const AgentExportOutcome outcome = fetch(server);

    ASSERT_TRUE(outcome.has_value()) << description(outcome.error()).toStdString();
    EXPECT_EQ(outcome->output, u"__KESTROV_SECTION_LOG__\nstep 1 | loss 0.5 | naïve 🔒\n");
    EXPECT_EQ(outcome->labEvents, AgentExport::decode(body.toUtf8())->labEvents);
    EXPECT_EQ(agentRequestLines(), QStringList{u"port /v1/export?days=14"_s});
    EXPECT_EQ(told(), (QList<std::pair<QString, qint64>>{{u"kestrov-lab"_s, body.toUtf8().size()}}));
}

TEST_F(OnLabAgentExport, HostileSocketPathAndUsersReachTheAgentAsTheyAre)
{
    // Unix socket paths are short: the folder's own path takes most of the room.
    ASSERT_TRUE(startAgent(u"a'$(touch pwned1)`touch pwned2`;.s"_s));
    ServerConfig server = withAgent(agentOnSocket());
    server.agentSummaryDays = 400;
    server.agentMonitoredUsers = {u" ada "_s, u"  "_s, u"x'y $(touch pwned3)"_s, u"jörg"_s};

    const AgentExportOutcome outcome = fetch(server);

    ASSERT_TRUE(outcome.has_value()) << description(outcome.error()).toStdString();
    const QList<QJsonObject> requests = agentRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].value(u"via"_s).toString(), u"socket");
    EXPECT_EQ(requests[0].value(u"target"_s).toString(),
              u"/v1/export?days=90&users=ada,x'y%20$(touch%20pwned3),j%C3%B6rg"_s);
    EXPECT_EQ(payloadTraces(), QString()) << "no part of a value ran";
}

// Each answer of the agent through the socket, and what the pass makes of it: only an unreachable
// agent lets the script run; every other answer fails the server with its own text.
struct AnswerCase {
    const char* name;
    QString status;
    std::optional<QString> body;
    std::optional<QString> fixture;
    std::optional<QString> text; // none: unreachable, the script runs
};

void PrintTo(const AnswerCase& c, std::ostream* out)
{
    *out << c.name;
}

class OnLabAgentAnswer : public OnLabAgentExport, public ::testing::WithParamInterface<AnswerCase> { };

TEST_P(OnLabAgentAnswer, FailsTheServerWithItsTextOrFallsBackWhenUnreachable)
{
    ASSERT_TRUE(startAgent());
    const AnswerCase& c = GetParam();
    setAgentControl(u"export"_s, u"status"_s, c.status);
    if (c.body)
        setAgentControl(u"export"_s, u"body"_s, *c.body);
    if (c.fixture)
        setAgentControl(u"export"_s, u"fixture"_s, *c.fixture);
    const ServerConfig server = withAgent(agentOnSocket());

    const AgentExportOutcome outcome = fetch(server);
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(description(outcome.error()), c.text.value_or(u"agent unreachable"_s));

    const AppSnapshot snapshot = collect(server);
    ASSERT_EQ(snapshot.servers.size(), 1);
    EXPECT_EQ(m_recorder->count(u"/v1/export"_s), 2);
    if (!c.text) {
        EXPECT_EQ(m_recorder->count(bundleMarker), 1);
        EXPECT_TRUE(readByTheScript(snapshot)) << snapshot.alerts.value(0).message.toStdString();
        EXPECT_TRUE(test::passAlerts(snapshot).isEmpty());
    } else {
        EXPECT_EQ(m_recorder->count(bundleMarker), 0) << "no script after a refusal or a bad answer";
        EXPECT_EQ(snapshot.servers[0].state, ServerConnectionState::offline);
        const QList<KestrovAlert> alerts = test::passAlerts(snapshot);
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts[0].title, u"SSH collection failed");
        EXPECT_EQ(alerts[0].message, *c.text);
        ASSERT_EQ(snapshot.labEvents.size(), 1);
        EXPECT_EQ(snapshot.labEvents[0].message, *c.text);
    }
    EXPECT_TRUE(told().isEmpty()) << "only a decoded export is counted";
}

const QString longRefusal = u"Access denied: "_s + u"é"_s.repeated(200);

INSTANTIATE_TEST_SUITE_P(
    OnLabAgent,
    OnLabAgentAnswer,
    ::testing::Values(AnswerCase{"refused with the agent's JSON error", u"403"_s, std::nullopt, std::nullopt,
                                 u"agent refused: not authorized (not authorized: missing or wrong token)"_s},
                      AnswerCase{"refused with a long plain body", u"403"_s, longRefusal, std::nullopt,
                                 u"agent refused: not authorized ("_s + longRefusal.first(120) + QChar(0x2026) + u')'},
                      AnswerCase{"refused with an empty body", u"403"_s, u""_s, std::nullopt,
                                 u"agent refused: not authorized"_s},
                      AnswerCase{"not ready", u"503"_s, std::nullopt, std::nullopt,
                                 u"agent not ready: no telemetry snapshot collected yet"_s},
                      AnswerCase{"another status", u"500"_s, std::nullopt, std::nullopt, u"agent returned HTTP 500"_s},
                      AnswerCase{"a redirect", u"302"_s, std::nullopt, std::nullopt, u"agent returned HTTP 302"_s},
                      AnswerCase{"garbage with 200", u"200"_s, u"\u0001 garbage, not JSON \u00ff"_s, std::nullopt,
                                 u"agent returned a response that could not be decoded"_s},
                      AnswerCase{"a JSON array with 200", u"200"_s, std::nullopt, u"array.json"_s,
                                 u"agent returned a response that could not be decoded"_s},
                      AnswerCase{"text with 200", u"200"_s, std::nullopt, u"not-json.txt"_s,
                                 u"agent returned a response that could not be decoded"_s},
                      AnswerCase{"a reply that is no HTTP", u"garbage"_s, std::nullopt, std::nullopt, std::nullopt}));

// A server whose commands find no curl: the guard ends the command, the agent is never asked, and
// the script (whose login shell has the usual PATH) is read instead.
TEST_F(OnLabAgentExport, ServerWithoutCurlFallsBackToTheScript)
{
    KESTROV_LAB_VALUE_OR_SKIP(barePort, "KESTROV_LAB_BARE_SSH_PORT");
    ASSERT_TRUE(startAgent());
    ServerConfig server = withAgent(agentOnSocket());
    server.agentPort = m_agentPort;
    server.port = barePort.toLongLong();
    const CommandOutput probe = waitForResult(m_runner->runAsync(u"command -v curl; echo \"$?\""_s, server, 30));
    ASSERT_EQ(probe, CommandOutput(u"1\n"_s)) << "this door's PATH has no curl";

    const AgentExportOutcome outcome = fetch(server);
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), AgentTransportError::unreachable());

    const AppSnapshot snapshot = collect(server);
    EXPECT_TRUE(readByTheScript(snapshot)) << snapshot.alerts.value(0).message.toStdString();
    EXPECT_TRUE(test::passAlerts(snapshot).isEmpty());
    EXPECT_FALSE(snapshot.processes.isEmpty());
    EXPECT_TRUE(agentRequests().isEmpty()) << "curl never ran";
    EXPECT_TRUE(told().isEmpty());
}

// A hung agent: each curl gives up after 2 s (the agent waits 3), well inside the SSH time-out.
TEST_F(OnLabAgentExport, HungAgentIsGivenUpOnSocketAndPortAndTheScriptRuns)
{
    KESTROV_LAB_VALUE_OR_SKIP(sudoAccount, "KESTROV_LAB_NOPASSWD_USER");
    ASSERT_TRUE(startAgentAsRoot(sudoAccount));
    setAgentControl(u"export"_s, u"delay"_s, u"3"_s);
    ServerConfig server = withAgent(agentOnSocket());
    server.agentPort = m_agentPort;

    const AppSnapshot snapshot = collect(server);

    EXPECT_TRUE(readByTheScript(snapshot)) << snapshot.alerts.value(0).message.toStdString();
    EXPECT_EQ(agentRequestLines(), (QStringList{u"socket /v1/export?days=14"_s, u"port /v1/export?days=14"_s}));
}

// With the agent's socket absent, anyone may listen on the agent's loopback port: another account's
// program there (here a stand-in agent serving a full export) is not believed, the agent reads as
// unreachable and the script runs; the program is never asked. The user's own program neither.
TEST_F(OnLabAgentExport, AnotherAccountListeningOnTheAgentsPortIsNotBelieved)
{
    KESTROV_LAB_VALUE_OR_SKIP(otherUser, "KESTROV_LAB_OTHER_USER");
    const NeighbourProcess neighbour = startNeighbourProcess(
        otherAccount(otherUser),
        ShellQuote::quoted(m_program) + u" start --dir agent --socket '' > port && p=$(cat agent/pid)"_s);
    ASSERT_GT(neighbour.pid, 1);
    const qint64 port = remoteFile(neighbour.folder + u"/port"_s).value_or(QString()).trimmed().toLongLong();
    ASSERT_GT(port, 0);
    ServerConfig server = withAgent(m_server);
    server.agentUnixSocket = folder() + u"/no-agent.sock"_s;
    server.agentPort = port;

    const AgentExportOutcome outcome = fetch(server);
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), AgentTransportError::unreachable());
    EXPECT_TRUE(readByTheScript(collect(server)));
    EXPECT_EQ(remoteFile(neighbour.folder + u"/agent/requests.log"_s).value_or(QString()), QString())
        << "the neighbour's program was asked";

    ASSERT_TRUE(startAgent());
    EXPECT_FALSE(fetch(withAgent(agentOnPort())).has_value());
    EXPECT_TRUE(agentRequests().isEmpty());
    EXPECT_TRUE(told().isEmpty());
}

// The capability gates hold for the script read after an unreachable agent too.
struct GateCase {
    const char* name;
    QList<QString> capabilities;
    qsizetype gpus;
    bool processes;
};

void PrintTo(const GateCase& c, std::ostream* out)
{
    *out << c.name;
}

class OnLabAgentFallBackGate : public OnLabAgentExport, public ::testing::WithParamInterface<GateCase> { };

TEST_P(OnLabAgentFallBackGate, AppliesToTheScriptOfAnUnreachableAgent)
{
    ServerConfig server = m_server;
    server.agentEnabled = true;
    server.agentCapabilities = GetParam().capabilities;
    server.agentUnixSocket = folder() + u"/no-agent.sock"_s;
    server.agentPort = kestrov::test::closedLoopbackPort();

    const AppSnapshot snapshot = collect(server);

    EXPECT_EQ(m_recorder->count(bundleMarker), 1);
    ASSERT_EQ(snapshot.servers.size(), 1);
    EXPECT_TRUE(test::passAlerts(snapshot).isEmpty()) << snapshot.alerts.value(0).message.toStdString();
    EXPECT_EQ(snapshot.servers[0].gpus.size(), GetParam().gpus);
    EXPECT_EQ(snapshot.servers[0].state,
              GetParam().gpus ? ServerConnectionState::connected : ServerConnectionState::degraded);
    EXPECT_EQ(!snapshot.processes.isEmpty(), GetParam().processes);
}

INSTANTIATE_TEST_SUITE_P(OnLabAgent,
                         OnLabAgentFallBackGate,
                         ::testing::Values(GateCase{"no capabilities", {}, 0, false},
                                           GateCase{"GPU telemetry only", {u"gpuTelemetry"_s}, 2, false},
                                           GateCase{"process table only", {u"processTable"_s}, 0, true},
                                           GateCase{"both", {u"gpuTelemetry"_s, u"processTable"_s}, 2, true}));

// What the pass keeps of an export and under which name: the record's name everywhere except on a
// recorder health or model manager that names itself.
class OnLabAgentRecords : public OnLabAgentExport {
protected:
    // The export fixture with a bundle of one GPU row and one process of the agent's own.
    QString exportBody(const std::function<void(QJsonObject&)>& change = {}) const
    {
        QJsonObject document = QJsonDocument::fromJson(servedExportFixture().toUtf8()).object();
        document.insert(u"bundle"_s,
                        u"__KESTROV_SECTION_GPU__\n0, NVIDIA A100-SXM4-80GB, 97, 61234, 81920, 71, 352.4, 400.0\n"
                        u"__KESTROV_SECTION_PROCESSES__\n"
                        u" 4242     1 mara R 97.0 2.5 01:02:03 1048576 python python train.py --epochs 90\n"_s);
        if (change)
            change(document);
        return QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Compact));
    }

    ServerConfig recordNamed(const QList<QString>& capabilities) const
    {
        ServerConfig server = withAgent(agentOnSocket());
        server.name = u"lab-record"_s;
        server.agentCapabilities = capabilities;
        return server;
    }
};

TEST_F(OnLabAgentRecords, EverythingTheAgentSentCarriesTheRecordsName)
{
    ASSERT_TRUE(startAgent());
    setAgentControl(u"export"_s, u"body"_s, exportBody());

    const AppSnapshot snapshot = collect(recordNamed({u"gpuTelemetry"_s, u"processTable"_s, u"usageSummaries"_s}));

    EXPECT_EQ(m_recorder->count(bundleMarker), 0);
    ASSERT_EQ(snapshot.servers.size(), 1);
    EXPECT_EQ(snapshot.servers[0].name, u"lab-record");
    EXPECT_EQ(snapshot.servers[0].state, ServerConnectionState::connected);
    ASSERT_EQ(snapshot.servers[0].gpus.size(), 1);
    EXPECT_EQ(snapshot.servers[0].gpus[0].name, u"NVIDIA A100-SXM4-80GB");
    ASSERT_EQ(snapshot.processes.size(), 1);
    EXPECT_EQ(snapshot.processes[0].pid, 4242);
    EXPECT_EQ(snapshot.processes[0].serverName, u"lab-record");
    ASSERT_EQ(snapshot.usageSummaries.size(), 1);
    EXPECT_EQ(snapshot.usageSummaries[0].serverName, u"lab-record");
    ASSERT_EQ(snapshot.networkSummaries.size(), 1);
    EXPECT_EQ(snapshot.networkSummaries[0].serverName, u"lab-record");
    ASSERT_EQ(snapshot.agentStatuses.size(), 1);
    EXPECT_EQ(snapshot.agentStatuses[0].serverName, u"lab-record");
    ASSERT_EQ(snapshot.labEventStores.size(), 1);
    EXPECT_EQ(snapshot.labEventStores[0].serverName, u"lab-record");
    ASSERT_EQ(snapshot.labEvents.size(), 1);
    EXPECT_EQ(snapshot.labEvents[0].serverName, u"lab-record");
    EXPECT_EQ(snapshot.labEvents[0].title, u"Runaway process") << "the agent's events, not the collector's";
    ASSERT_EQ(snapshot.recorderHealth.size(), 1);
    EXPECT_EQ(snapshot.recorderHealth[0].serverName, u"kestrov-lab") << "named by the agent";
    ASSERT_EQ(snapshot.modelManagers.size(), 1);
    EXPECT_EQ(snapshot.modelManagers[0].serverName, u"kestrov-lab") << "named by the agent";
    ASSERT_EQ(told().size(), 1);
    EXPECT_EQ(told()[0].first, u"lab-record");
}

// The lab's agent sends GPUs and processes but no sensor section: the server's load, disk I/O and temperatures
// are read on it as the script reads them, so they reach the screens on the agent's road too.
TEST_F(OnLabAgentRecords, SensorsTheAgentDoesNotSendAreReadOnTheServer)
{
    ASSERT_TRUE(startAgent());
    setAgentControl(u"export"_s, u"body"_s, exportBody());

    const AppSnapshot snapshot = collect(recordNamed({u"gpuTelemetry"_s, u"processTable"_s}));

    EXPECT_EQ(m_recorder->count(bundleMarker), 0) << "the agent answered: no bundle script";
    EXPECT_EQ(m_recorder->count(u"__KESTROV_SECTION_LOADAVG__"_s), 1);
    ASSERT_EQ(snapshot.servers.size(), 1);
    EXPECT_EQ(snapshot.servers[0].gpus.value(0).name, u"NVIDIA A100-SXM4-80GB") << "the agent's GPUs";
    ASSERT_EQ(snapshot.sensors.size(), 1);
    EXPECT_EQ(snapshot.sensors[0].serverName, u"lab-record");
    EXPECT_EQ(snapshot.sensors[0].loadAverage.size(), 3) << "the lab's server is this machine: /proc/loadavg";
}

TEST_F(OnLabAgentRecords, UnnamedRecorderHealthAndModelManagerTakeTheRecordsName)
{
    ASSERT_TRUE(startAgent());
    setAgentControl(u"export"_s, u"body"_s, exportBody([](QJsonObject& document) {
                        for (const QString& key : {u"trainingRecorder"_s, u"modelManager"_s}) {
                            QJsonObject record = document.value(key).toObject();
                            record.insert(u"serverName"_s, u""_s);
                            document.insert(key, record);
                        }
                    }));

    const AppSnapshot snapshot = collect(recordNamed({u"gpuTelemetry"_s}));

    EXPECT_EQ(snapshot.recorderHealth.value(0).serverName, u"lab-record");
    EXPECT_EQ(snapshot.modelManagers.value(0).serverName, u"lab-record");
}

TEST_F(OnLabAgentRecords, CapabilitiesGateGPUsProcessesAndUsage)
{
    ASSERT_TRUE(startAgent());
    setAgentControl(u"export"_s, u"body"_s, exportBody());

    const AppSnapshot snapshot = collect(recordNamed({}));

    ASSERT_EQ(snapshot.servers.size(), 1);
    EXPECT_EQ(snapshot.servers[0].state, ServerConnectionState::degraded) << "the GPU row is gated away";
    EXPECT_TRUE(snapshot.servers[0].gpus.isEmpty());
    EXPECT_TRUE(snapshot.processes.isEmpty());
    EXPECT_TRUE(snapshot.usageSummaries.isEmpty());
    // Records without a gate stay.
    EXPECT_EQ(snapshot.agentStatuses.size(), 1);
    EXPECT_EQ(snapshot.networkSummaries.size(), 1);
    EXPECT_EQ(snapshot.labEvents.size(), 1);
    EXPECT_EQ(told().size(), 1);
}

} // namespace
