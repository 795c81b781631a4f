#include "support/ShellProbe.h"
#include "support/WizardPrinting.h"

#include "secrets/InMemorySecretStore.h"
#include "text/ShellQuote.h"
#include "wizard/WizardConnectivity.h"
#include "wizard/WizardVerifyRunner.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <utility>

using namespace kestrov;
using kestrov::test::ShellProbe;

namespace {

ServerConfig agentServer(const QString& socket, qint64 port = 8765)
{
    ServerConfig server;
    server.name = QStringLiteral("gpu1");
    server.host = QStringLiteral("gpu1.lab.example");
    server.user = QStringLiteral("mara");
    server.agentUnixSocket = socket;
    server.agentPort = port;
    return server;
}

WizardVerifyRunner checks()
{
    return {SSHCommandRunner(KeychainPasswordStore(std::make_shared<InMemorySecretStore>()))};
}

CommandOutput sshFailure()
{
    return std::unexpected(RunnerError::ssh(
        SSHError::nonZeroExit(7, QStringLiteral("curl: (7) Failed to connect to 127.0.0.1 port 8765\n"))));
}

TEST(WizardAgentCommands, AreTheExactLinesForAnOrdinarySocket)
{
    const ServerConfig server = agentServer(QStringLiteral("/var/run/agent.sock"), 9100);
    const QString portOwnedBySystem = QStringLiteral(
        "cat /proc/net/tcp /proc/net/tcp6 2>/dev/null | awk -v port=238C -v first=\"$(awk '$1 == \"UID_MIN\" "
        "{ v = $2 } END { print v }' /etc/login.defs 2>/dev/null)\" 'BEGIN { if (first !~ /^[0-9]+$/) first = "
        "1000 } $4 == \"0A\" && substr($2, index($2, \":\") + 1) == port { n++; if ($8 + 0 >= first + 0) other = "
        "1 } END { exit (n == 0 || other) }'");
    const QString otherwise = QStringLiteral("else printf '%s' 'The agent'\\''s socket did not answer, and no system "
                                             "service listens on 127.0.0.1:9100.' >&2; false; fi");
    EXPECT_EQ(WizardVerifyRunner::agentHealthCommand(server),
              QStringLiteral("curl -fsS --max-time 3 --unix-socket '/var/run/agent.sock' http://localhost/healthz "
                             "2>/dev/null || if ")
                  + portOwnedBySystem + QStringLiteral("; then curl -fsS --max-time 3 http://127.0.0.1:9100/healthz; ")
                  + otherwise);
    EXPECT_EQ(WizardVerifyRunner::agentCapabilitiesCommand(server),
              QStringLiteral("curl -fsS --max-time 4 --unix-socket '/var/run/agent.sock' "
                             "'http://localhost/v1/export?days=1' 2>/dev/null || if ")
                  + portOwnedBySystem
                  + QStringLiteral("; then curl -fsS --max-time 4 'http://127.0.0.1:9100/v1/export?days=1'; ")
                  + otherwise);
}

// With the socket refused, the port is asked only when every socket listening on it belongs to root
// or a system account; otherwise the check's command fails without asking it, saying why.
TEST(WizardAgentCommands, AskThePortOnlyWhenASystemAccountListensOnIt)
{
    // /proc/net/tcp's heading and one socket listening on 127.0.0.1:9100 (0A) with the uid given.
    const auto listeningAs = [](const char* uid) {
        return QStringLiteral("  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
                              "timeout inode\n   0: 0100007F:238C 00000000:0000 0A 00000000:00000000 00:00000000 "
                              "00000000 %1 0 4242 1 0 100 0 0 10 0\n")
            .arg(QLatin1String(uid));
    };
    const QString socketRefused = QStringLiteral("case \" $* \" in *' --unix-socket '*) return 7 ;; esac\n"
                                                 "printf '{\"ok\":true}'; return 0");
    const ServerConfig server = agentServer(QStringLiteral("/var/run/agent.sock"), 9100);
    for (const QString& command :
         {WizardVerifyRunner::agentHealthCommand(server), WizardVerifyRunner::agentCapabilitiesCommand(server)}) {
        for (const auto& [uid, asked] : {std::pair{"0", true}, std::pair{"999", true}, std::pair{"1000", false}}) {
            ShellProbe probe;
            const QString cat
                = QStringLiteral("printf '%s' ") + ShellQuote::quoted(listeningAs(uid)) + QStringLiteral("; return 0");
            ShellProbe::Outcome run
                = probe.run(command, {QStringLiteral("curl"), QStringLiteral("cat")},
                            {{QStringLiteral("curl"), socketRefused}, {QStringLiteral("cat"), cat}});
            run.calls.removeIf([](const ShellProbe::Call& call) { return call.program == u"cat"; });
            ASSERT_EQ(run.calls.size(), asked ? 2 : 1) << uid << ' ' << command.toStdString();
            if (asked) {
                EXPECT_TRUE(run.calls[1].arguments.last().startsWith(QStringLiteral("http://127.0.0.1:9100/")));
                EXPECT_EQ(run.exitCode, 0) << uid;
                EXPECT_EQ(run.output, QStringLiteral("{\"ok\":true}")) << uid;
            } else {
                EXPECT_EQ(run.exitCode, 1) << uid;
                EXPECT_EQ(run.output, QString()) << uid;
                EXPECT_EQ(run.error, WizardVerifyRunner::portNotBelievedText(9100)) << uid;
            }
        }
    }
}

TEST(WizardAgentCommands, EmptySocketIsTheDefaultAndBlanksAreKept)
{
    EXPECT_EQ(WizardVerifyRunner::agentSocketPath(agentServer(QString())),
              QStringLiteral("/run/kestrov-agent/agent.sock"));
    EXPECT_TRUE(WizardVerifyRunner::agentHealthCommand(agentServer(QString()))
                    .contains(QStringLiteral("--unix-socket '/run/kestrov-agent/agent.sock' ")));
    EXPECT_EQ(WizardVerifyRunner::agentSocketPath(agentServer(QStringLiteral("  "))), QStringLiteral("  "));
    EXPECT_TRUE(WizardVerifyRunner::agentCapabilitiesCommand(agentServer(QStringLiteral("  ")))
                    .contains(QStringLiteral("--unix-socket '  ' ")));
}

// Whatever the socket path holds reaches curl as one argument, and nothing else runs.
TEST(WizardAgentCommands, HostileSocketPathStaysOneArgument)
{
    ShellProbe probe;
    ASSERT_TRUE(probe.isValid());
    const QStringList paths{QStringLiteral("/tmp/a'b.sock"), QStringLiteral("x'; touch pwned; echo '"),
                            QStringLiteral("$(touch pwned)'$(touch pwned2)'"), QStringLiteral("`touch pwned`\n"),
                            QStringLiteral(" ")};
    for (const QString& path : paths) {
        const ServerConfig server = agentServer(path, 8765);
        const auto health = probe.run(WizardVerifyRunner::agentHealthCommand(server), {QStringLiteral("curl")});
        ASSERT_EQ(health.calls.size(), 1) << path.toStdString();
        EXPECT_EQ(
            health.calls[0],
            (ShellProbe::Call{QStringLiteral("curl"),
                              {QStringLiteral("-fsS"), QStringLiteral("--max-time"), QStringLiteral("3"),
                               QStringLiteral("--unix-socket"), path, QStringLiteral("http://localhost/healthz")}}));
        const auto capabilities
            = probe.run(WizardVerifyRunner::agentCapabilitiesCommand(server), {QStringLiteral("curl")});
        ASSERT_EQ(capabilities.calls.size(), 1) << path.toStdString();
        EXPECT_EQ(
            capabilities.calls[0].arguments.mid(3),
            (QStringList{QStringLiteral("--unix-socket"), path, QStringLiteral("http://localhost/v1/export?days=1")}));
    }
    EXPECT_EQ(probe.strayFiles().join(u'/').toStdString(), "");
}

struct AnswerCase {
    const char* label;
    QString output;
    WizardCheckStatus expected;
};

class WizardAgentHealthAnswer : public ::testing::TestWithParam<AnswerCase> { };

TEST_P(WizardAgentHealthAnswer, ReadsAsTheUserSeesIt)
{
    const AnswerCase& c = GetParam();
    EXPECT_EQ(WizardVerifyRunner::agentHealthStatus(agentServer(QString(), 9100), c.output), c.expected)
        << c.output.toStdString();
}

WizardCheckStatus unhealthy()
{
    return WizardCheckStatus::failed(
        QStringLiteral("The telemetry agent on port 9100 did not return a healthy /healthz response."));
}

INSTANTIATE_TEST_SUITE_P(
    Replies,
    WizardAgentHealthAnswer,
    ::testing::Values(
        AnswerCase{"OkWithVersion", QStringLiteral("{\"ok\": true, \"version\": \"1.4.2\"}\n"),
                   WizardCheckStatus::passed(QStringLiteral("Agent responded healthy (version 1.4.2)."))},
        AnswerCase{"OkWithoutVersion", QStringLiteral("{\"ok\":true}"),
                   WizardCheckStatus::passed(QStringLiteral("Agent responded healthy (version unknown)."))},
        AnswerCase{"VersionNotText", QStringLiteral("{\"ok\":true,\"version\":2}"),
                   WizardCheckStatus::passed(QStringLiteral("Agent responded healthy (version unknown)."))},
        AnswerCase{"VersionNull", QStringLiteral("{\"ok\":true,\"version\":null}"),
                   WizardCheckStatus::passed(QStringLiteral("Agent responded healthy (version unknown)."))},
        AnswerCase{"OkFalse", QStringLiteral("{\"ok\":false,\"version\":\"1\"}"), unhealthy()},
        AnswerCase{"OkMissing", QStringLiteral("{\"version\":\"1\"}"), unhealthy()},
        AnswerCase{"OkAsText", QStringLiteral("{\"ok\":\"true\"}"), unhealthy()},
        AnswerCase{"OkAsOne", QStringLiteral("{\"ok\":1}"), unhealthy()},
        AnswerCase{"Array", QStringLiteral("[{\"ok\":true}]"), unhealthy()},
        AnswerCase{"BareTrue", QStringLiteral("true"), unhealthy()},
        AnswerCase{"NotJSON", QStringLiteral("OK\n"), unhealthy()},
        AnswerCase{"Empty", QString(), unhealthy()},
        AnswerCase{"TwoDocuments", QStringLiteral("{\"ok\":true}{\"ok\":true}"), unhealthy()}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(WizardAgentHealth, RunnerErrorNamesThePortAndTheError)
{
    EXPECT_EQ(WizardVerifyRunner::agentHealthStatus(agentServer(QString(), 9100), sshFailure()),
              WizardCheckStatus::failed(QStringLiteral("Could not reach the telemetry agent on port 9100: SSH exited "
                                                       "with code 7: curl: (7) Failed to connect to 127.0.0.1 port "
                                                       "8765\n")));
    EXPECT_EQ(WizardVerifyRunner::agentHealthStatus(agentServer(QString(), 9100),
                                                    std::unexpected(RunnerError::ssh(SSHError::timeout()))),
              WizardCheckStatus::failed(
                  QStringLiteral("Could not reach the telemetry agent on port 9100: The SSH command timed out.")));
}

class WizardAgentExportAnswer : public ::testing::TestWithParam<AnswerCase> { };

TEST_P(WizardAgentExportAnswer, ReadsAsTheUserSeesIt)
{
    const AnswerCase& c = GetParam();
    EXPECT_EQ(WizardVerifyRunner::agentCapabilitiesStatus(c.output), c.expected) << c.output.toStdString();
}

WizardCheckStatus advertises(const char* version)
{
    return WizardCheckStatus::passed(QStringLiteral("Agent ") + QString::fromUtf8(version)
                                     + QStringLiteral(" advertises identity/scoping capabilities."));
}

WizardCheckStatus plainAgent(const char* version)
{
    return WizardCheckStatus::passed(QStringLiteral("Agent ") + QString::fromUtf8(version)
                                     + QStringLiteral(" responded (no identity/scoping capabilities advertised by "
                                                      "this version)."));
}

WizardCheckStatus invalidExport()
{
    return WizardCheckStatus::failed(QStringLiteral("The agent's /v1/export did not return valid JSON."));
}

INSTANTIATE_TEST_SUITE_P(
    Replies,
    WizardAgentExportAnswer,
    ::testing::Values(
        AnswerCase{"Capabilities", QStringLiteral(R"({"agentStatuses":[{"version":"2.0"}],"capabilities":["x"]})"),
                   advertises("2.0")},
        AnswerCase{"IdentityOnly", QStringLiteral(R"({"agentStatuses":[{"version":"2.0"}],"identity":{}})"),
                   advertises("2.0")},
        AnswerCase{"CapabilitiesNull", QStringLiteral(R"({"capabilities":null})"), advertises("unknown")},
        AnswerCase{"Neither", QStringLiteral(R"({"agentStatuses":[{"version":"1.1"},{"version":"9"}]})"),
                   plainAgent("1.1")},
        AnswerCase{"EmptyStatuses", QStringLiteral(R"({"agentStatuses":[]})"), plainAgent("unknown")},
        AnswerCase{"NoStatuses", QStringLiteral(R"({"bundle":""})"), plainAgent("unknown")},
        AnswerCase{"StatusesNotAList", QStringLiteral(R"({"agentStatuses":{"version":"1"}})"), plainAgent("unknown")},
        AnswerCase{"StatusNotAnObject", QStringLiteral(R"({"agentStatuses":["1.0"]})"), plainAgent("unknown")},
        AnswerCase{"LaterStatusNotAnObject", QStringLiteral(R"({"agentStatuses":[{"version":"1.0"},3]})"),
                   plainAgent("unknown")},
        AnswerCase{"VersionNotText", QStringLiteral(R"({"agentStatuses":[{"version":1.5}]})"), plainAgent("unknown")},
        AnswerCase{"EmptyObject", QStringLiteral("{}"), plainAgent("unknown")},
        AnswerCase{"Array", QStringLiteral(R"([{"capabilities":[]}])"), invalidExport()},
        AnswerCase{"NotJSON", QStringLiteral("<html>503</html>"), invalidExport()},
        AnswerCase{"Empty", QString(), invalidExport()}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(WizardAgentExport, RunnerErrorIsShown)
{
    EXPECT_EQ(WizardVerifyRunner::agentCapabilitiesStatus(sshFailure()),
              WizardCheckStatus::failed(QStringLiteral("Could not read the agent's capabilities: SSH exited with code "
                                                       "7: curl: (7) Failed to connect to 127.0.0.1 port 8765\n")));
}

TEST(WizardSSHAuth, SuccessNamesTheDestinationAndTheTestsMessage)
{
    ServerConfig server = agentServer(QString());
    server.user = QStringLiteral("  mara ");
    SSHConnectionTestResult result;
    result.message = QStringLiteral("SSH works and nvidia-smi is available.");
    EXPECT_EQ(WizardVerifyRunner::sshAuthStatus(server, result),
              WizardCheckStatus::passed(QStringLiteral("Authenticated as mara@gpu1.lab.example \u2014 SSH works and "
                                                       "nvidia-smi is available.")));
    EXPECT_EQ(WizardVerifyRunner::sshAuthStatus(
                  server, std::unexpected(RunnerError::ssh(SSHError::nonZeroExit(255, QStringLiteral("denied"))))),
              WizardCheckStatus::failed(QStringLiteral("SSH authentication failed: SSH exited with code 255: denied")));
    EXPECT_EQ(WizardVerifyRunner::sshAuthStatus(server, std::unexpected(RunnerError::ssh(SSHError::missingSSH()))),
              WizardCheckStatus::failed(
                  QStringLiteral("SSH authentication failed: The /usr/bin/ssh executable was not found.")));
}

TEST(WizardReachability, MessagesNameTheHostAndPortAsGiven)
{
    EXPECT_EQ(WizardVerifyRunner::reachabilityStatus(QStringLiteral("gpu1"), 22, true),
              WizardCheckStatus::passed(QStringLiteral("TCP connection to gpu1:22 succeeded.")));
    EXPECT_EQ(WizardVerifyRunner::reachabilityStatus(QStringLiteral(" 10.0.0.5"), 70000, false),
              WizardCheckStatus::failed(QStringLiteral("Could not open a TCP connection to  10.0.0.5:70000. Check the "
                                                       "host, port, and that the machine is on the network.")));
}

TEST(WizardReachability, PortIsClampedAndZeroIsNoEndpoint)
{
    EXPECT_EQ(WizardConnectivity::endpointPort(22), std::optional<quint16>(22));
    EXPECT_EQ(WizardConnectivity::endpointPort(65535), std::optional<quint16>(65535));
    EXPECT_EQ(WizardConnectivity::endpointPort(70000), std::optional<quint16>(65535));
    EXPECT_EQ(WizardConnectivity::endpointPort(1), std::optional<quint16>(1));
    EXPECT_EQ(WizardConnectivity::endpointPort(0), std::nullopt);
    EXPECT_EQ(WizardConnectivity::endpointPort(-1), std::nullopt);
    EXPECT_EQ(WizardConnectivity::endpointPort(std::numeric_limits<qint64>::min()), std::nullopt);
}

TEST(WizardReachability, PortZeroAnswersAtOnceWithoutConnecting)
{
    const QFuture<WizardCheckStatus> answer = checks().probeReachability(QStringLiteral("127.0.0.1"), -1);
    ASSERT_TRUE(answer.isFinished());
    EXPECT_EQ(answer.result(),
              WizardCheckStatus::failed(QStringLiteral("Could not open a TCP connection to 127.0.0.1:-1. Check the "
                                                       "host, port, and that the machine is on the network.")));
}

} // namespace
