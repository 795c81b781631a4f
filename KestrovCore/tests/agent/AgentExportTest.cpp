// The agent export without a server: the curl command as a real shell runs it (with a stand-in curl),
// the status-line split, what each answer means, the export document's decoding and the ingestion
// hook, and how the collection takes the agent's answers (only "unreachable" falls back to the script).
#include "TestFiles.h"
#include "TestPaths.h"
#include "support/FakeRunner.h"
#include "support/ShellProbe.h"

#include "agent/AgentExport.h"
#include "agent/AgentResponse.h"
#include "collection/TelemetryCommand.h"
#include "collector/RemoteTelemetryCollector.h"
#include "collector/TelemetryBundleCommand.h"
#include "concurrent/WaitForResult.h"
#include "model/StableID.h"
#include "secrets/InMemorySecretStore.h"
#include "text/ShellQuote.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

using namespace kestrov;
using kestrov::test::ShellProbe;
using namespace Qt::StringLiterals;
using kestrov::test::FakeRunner;

namespace kestrov {

void PrintTo(const AgentTransportError& error, std::ostream* out)
{
    *out << '"' << description(error).toStdString() << '"';
}

} // namespace kestrov

namespace {

ServerConfig agentServer()
{
    ServerConfig server;
    server.id = StableID::uuid(u"agent-test-server"_s);
    server.name = u"gpu-7"_s;
    server.host = u"gpu-7.lab.example"_s;
    server.user = u"ada"_s;
    server.agentEnabled = true;
    server.agentSummaryDays = 14;
    server.agentPort = 8765;
    server.connectTimeoutSeconds = 8;
    return server;
}

// An export body with the bundle and nothing else, in JSON.
QString bundleOnlyBody(const QString& bundle = u"__KESTROV_SECTION_GPU__\n"_s)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{u"bundle"_s, bundle}}).toJson(QJsonDocument::Compact));
}

// The lab agent's full export fixture with its placeholders filled as the agent fills them.
QJsonObject labExportFixture()
{
    QString text
        = QString::fromUtf8(test::readAll(QStringLiteral(KESTROV_SOURCE_DIR "/testlab/agent/fixtures/export.json")));
    text.replace(u"{{now}}"_s, u"2026-03-01T12:00:05Z"_s);
    text.replace(u"{{started}}"_s, u"2026-03-01T08:00:00Z"_s);
    text.replace(u"{{name}}"_s, u"kestrov-lab"_s);
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// ---- The command ----

TEST(AgentExportCommand, IsOneLineWithTheSocketFirstThenThePort)
{
    EXPECT_EQ(
        agentExportCommand(agentServer()),
        u"command -v curl >/dev/null 2>&1 && { reply=$(curl -sS --max-time 2 --unix-socket "
        u"'/run/kestrov-agent/agent.sock' -w '\\n%{http_code}' 'http://localhost/v1/export?days=14' "
        u"2>/dev/null) && printf '%s' \"$reply\" || { cat /proc/net/tcp /proc/net/tcp6 2>/dev/null | awk -v "
        u"port=223D -v first=\"$(awk '$1 == \"UID_MIN\" { v = $2 } END { print v }' /etc/login.defs "
        u"2>/dev/null)\" 'BEGIN { if (first !~ /^[0-9]+$/) first = 1000 } $4 == \"0A\" && substr($2, "
        u"index($2, \":\") + 1) == port { n++; if ($8 + 0 >= first + 0) other = 1 } END { exit (n == 0 || "
        u"other) }' && curl -sS --max-time 2 -w '\\n%{http_code}' 'http://127.0.0.1:8765/v1/export?days=14'; }; }"_s);
}

// /proc/net/tcp's heading and one row per socket: "local address in hex, state, uid".
QString socketTable(const QStringList& rows)
{
    QString table
        = u"  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"_s;
    qsizetype slot = 0;
    for (const QString& row : rows) {
        const QStringList fields = row.split(u' ');
        table += u"%1: %2 00000000:0000 %3 00000000:00000000 00:00000000 00000000 %4 0 4242 1 0 100 0 0 10 0\n"_s
                     .arg(slot++, 4)
                     .arg(fields.value(0), fields.value(1), fields.value(2));
    }
    return table;
}

// The socket table of a server where root's agent listens on 127.0.0.1:8765.
const QString agentOfRoot = socketTable({u"0100007F:223D 0A 0"_s});

// Runs the command in a real /bin/sh with curl recorded and answering as `socketAnswer` for the socket
// attempt and `portAnswer` for the port attempt (shell text: print, then `return N`), and `cat`
// printing `sockets` as the server's socket table. The outcome's calls are curl's.
ShellProbe::Outcome runWithCurl(const ShellProbe& probe,
                                const QString& command,
                                const QString& socketAnswer,
                                const QString& portAnswer,
                                const QString& sockets = agentOfRoot)
{
    const QString curl = u"case \" $* \" in *' --unix-socket '*) "_s + socketAnswer + u" ;; esac\n"_s + portAnswer;
    const QString cat = u"printf '%s' "_s + ShellQuote::quoted(sockets) + u"; return 0"_s;
    ShellProbe::Outcome outcome = probe.run(command, {u"curl"_s, u"cat"_s}, {{u"curl"_s, curl}, {u"cat"_s, cat}});
    outcome.calls.removeIf([](const ShellProbe::Call& call) { return call.program == u"cat"; });
    return outcome;
}

QStringList curlArguments(const ShellProbe::Outcome& outcome, qsizetype call)
{
    return outcome.calls.value(call).arguments;
}

const QString answers200 = u"printf '{\"bundle\":\"x\"}\\n200'; return 0"_s;
const QString refused = u"printf '\\n000'; return 7"_s;

TEST(AgentExportCommand, PrintsTheSocketAnswerAloneWhenTheSocketAnswers)
{
    ShellProbe probe;
    const ShellProbe::Outcome run = runWithCurl(probe, agentExportCommand(agentServer()), answers200, u"return 99"_s);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, u"{\"bundle\":\"x\"}\n200");
    ASSERT_EQ(run.calls.size(), 1);
    EXPECT_EQ(curlArguments(run, 0),
              (QStringList{u"-sS"_s, u"--max-time"_s, u"2"_s, u"--unix-socket"_s, u"/run/kestrov-agent/agent.sock"_s,
                           u"-w"_s, u"\\n%{http_code}"_s, u"http://localhost/v1/export?days=14"_s}));
}

// A failed curl still prints its write-out; the port's answer must not follow those leftovers.
TEST(AgentExportCommand, PrintsThePortAnswerAloneWhenTheSocketFails)
{
    ShellProbe probe;
    for (const QString& socketFailure : {refused, u"printf 'partial body\\n200'; return 28"_s}) {
        const ShellProbe::Outcome run
            = runWithCurl(probe, agentExportCommand(agentServer()), socketFailure, answers200);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, u"{\"bundle\":\"x\"}\n200") << socketFailure.toStdString();
        ASSERT_EQ(run.calls.size(), 2);
        EXPECT_EQ(curlArguments(run, 1),
                  (QStringList{u"-sS"_s, u"--max-time"_s, u"2"_s, u"-w"_s, u"\\n%{http_code}"_s,
                               u"http://127.0.0.1:8765/v1/export?days=14"_s}));
    }
}

// Any account may listen on a free loopback port. The port is asked only when every socket listening
// on it, on any address, belongs to root or a system account (a uid below the server's UID_MIN).
TEST(AgentExportCommand, AsksThePortOnlyWhenASystemAccountListensOnIt)
{
    struct Case {
        const char* name;
        QStringList sockets;
        bool asked;
    };
    const QList<Case> cases{
        {"root on the loopback address", {u"0100007F:223D 0A 0"_s}, true},
        {"a system account on every address", {u"00000000:223D 0A 999"_s}, true},
        {"root on IPv4 and IPv6", {u"0100007F:223D 0A 0"_s, u"00000000000000000000000000000000:223D 0A 0"_s}, true},
        {"a login account", {u"0100007F:223D 0A 1000"_s}, false},
        {"root, and a login account on IPv6",
         {u"0100007F:223D 0A 0"_s, u"00000000000000000000000000000000:223D 0A 1004"_s},
         false},
        {"nobody listens", {}, false},
        {"root listens on another port", {u"0100007F:223E 0A 0"_s}, false},
        {"root's socket on the port does not listen", {u"0100007F:223D 01 0"_s}, false},
    };
    ShellProbe probe;
    for (const Case& c : cases) {
        const ShellProbe::Outcome run
            = runWithCurl(probe, agentExportCommand(agentServer()), refused, answers200, socketTable(c.sockets));
        EXPECT_EQ(run.calls.size(), c.asked ? 2 : 1) << c.name;
        if (c.asked) {
            EXPECT_EQ(run.exitCode, 0) << c.name;
            EXPECT_EQ(run.output, u"{\"bundle\":\"x\"}\n200") << c.name;
        } else {
            EXPECT_NE(run.exitCode, 0) << c.name;
            EXPECT_EQ(run.output, QString()) << c.name;
        }
    }
}

TEST(AgentExportCommand, FailsWhenBothAttemptsFailOrThereIsNoCurl)
{
    ShellProbe probe;
    const ShellProbe::Outcome both = runWithCurl(probe, agentExportCommand(agentServer()), refused, refused);
    EXPECT_EQ(both.exitCode, 7);
    EXPECT_EQ(both.calls.size(), 2);

    // A PATH of an empty folder: no curl, while printf stays the shell's own.
    const ShellProbe::Outcome none
        = probe.run(u"PATH="_s + ShellQuote::quoted(probe.home()) + u"; "_s + agentExportCommand(agentServer()), {});
    // bash's `command -v` fails with 1, dash's with 127: either way the runner sees a failure.
    EXPECT_NE(none.exitCode, 0);
    EXPECT_EQ(none.output, QString());
    EXPECT_EQ(none.error, QString());
}

struct CommandCase {
    const char* name;
    std::function<void(ServerConfig&)> change;
    QString socket;
    QString query; // after "/v1/export"
};

void PrintTo(const CommandCase& c, std::ostream* out)
{
    *out << c.name;
}

class AgentExportCommandValues : public ::testing::TestWithParam<CommandCase> { };

// Each value reaches curl as one argument, exactly, whatever it holds; nothing else runs.
TEST_P(AgentExportCommandValues, ReachCurlAsTheyAre)
{
    ServerConfig server = agentServer();
    GetParam().change(server);
    ShellProbe probe;
    const ShellProbe::Outcome run = runWithCurl(probe, agentExportCommand(server), refused, answers200);
    ASSERT_EQ(run.calls.size(), 2);
    EXPECT_EQ(curlArguments(run, 0).value(4), GetParam().socket);
    EXPECT_EQ(curlArguments(run, 0).value(7), u"http://localhost/v1/export"_s + GetParam().query);
    EXPECT_EQ(curlArguments(run, 1).value(5).section(u"/v1/export"_s, 1), GetParam().query);
    EXPECT_EQ(probe.strayFiles(), QStringList());
}

const QString defaultSocket = u"/run/kestrov-agent/agent.sock"_s;

INSTANTIATE_TEST_SUITE_P(
    Table,
    AgentExportCommandValues,
    ::testing::Values(
        CommandCase{"days 0 asks for 1", [](ServerConfig& s) { s.agentSummaryDays = 0; }, defaultSocket, u"?days=1"_s},
        CommandCase{"negative days ask for 1", [](ServerConfig& s) { s.agentSummaryDays = -5; }, defaultSocket,
                    u"?days=1"_s},
        CommandCase{"400 days ask for 90", [](ServerConfig& s) { s.agentSummaryDays = 400; }, defaultSocket,
                    u"?days=90"_s},
        CommandCase{"blank users add nothing",
                    [](ServerConfig& s) {
                        s.agentMonitoredUsers = {u"  "_s, u"\n\t"_s, QString()};
                    },
                    defaultSocket, u"?days=14"_s},
        CommandCase{"users trimmed and joined by a comma",
                    [](ServerConfig& s) {
                        s.agentMonitoredUsers = {u" ada "_s, u""_s, u"bob\n"_s};
                    },
                    defaultSocket, u"?days=14&users=ada,bob"_s},
        CommandCase{
            "users percent-encoded, query characters kept",
            [](ServerConfig& s) {
                s.agentMonitoredUsers = {u"jörg"_s, u"a b"_s, u"x'y$(touch pwned)`touch pwned2`"_s, u"50%#\"<>"_s};
            },
            defaultSocket,
            u"?days=14&users=j%C3%B6rg,a%20b,x'y$(touch%20pwned)%60touch%20pwned2%60,50%25%23%22%3C%3E"_s},
        CommandCase{"a blank socket is a path", [](ServerConfig& s) { s.agentUnixSocket = u" "_s; }, u" "_s,
                    u"?days=14"_s},
        CommandCase{"a hostile socket path is one argument",
                    [](ServerConfig& s) { s.agentUnixSocket = u"/tmp/it's $(touch pwned) `touch pwned2`;\n.sock"_s; },
                    u"/tmp/it's $(touch pwned) `touch pwned2`;\n.sock"_s, u"?days=14"_s}));

struct PortCase {
    qint64 configured;
    QString url;
    QString listenerPort; // as /proc/net/tcp writes it
};

TEST(AgentExportCommand, PortIsClampedToTheValidRange)
{
    for (const PortCase& c : {PortCase{0, u"'http://127.0.0.1:1/v1/export?days=14'"_s, u"0001"_s},
                              PortCase{-3, u"'http://127.0.0.1:1/v1/export?days=14'"_s, u"0001"_s},
                              PortCase{70000, u"'http://127.0.0.1:65535/v1/export?days=14'"_s, u"FFFF"_s},
                              PortCase{9100, u"'http://127.0.0.1:9100/v1/export?days=14'"_s, u"238C"_s}}) {
        ServerConfig server = agentServer();
        server.agentPort = c.configured;
        const QString command = agentExportCommand(server);
        EXPECT_TRUE(command.endsWith(c.url + u"; }; }"_s)) << c.configured;
        EXPECT_TRUE(command.contains(u" -v port="_s + c.listenerPort + u' ')) << c.configured;
    }
}

// ---- The status line ----

struct SplitCase {
    QString output;
    std::optional<AgentResponse> expected;
};

TEST(AgentResponseSplit, CutsAtTheLastLineFeed)
{
    const QList<SplitCase> cases{
        {u"{\"a\":1}\n200"_s, AgentResponse{u"{\"a\":1}"_s, 200}},
        {u"line one\nline two\n403"_s, AgentResponse{u"line one\nline two"_s, 403}},
        {u"body\n\n 503 \r\n"_s, std::nullopt}, // the last line is blank
        {u"body\n 503 \r"_s, AgentResponse{u"body"_s, 503}},
        {u"\n000"_s, AgentResponse{QString(), 0}},
        {u"200"_s, AgentResponse{QString(), 200}},
        {u"  +200 "_s, AgentResponse{QString(), 200}},
        {u"x\n-1"_s, AgentResponse{u"x"_s, -1}},
        {u"{}\nOK"_s, std::nullopt},
        {u"{}\n2OO"_s, std::nullopt},
        {u"{}\n20 0"_s, std::nullopt},
        {u"{}\n99999999999999999999"_s, std::nullopt},
        {u"{}\n"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"  \t"_s, std::nullopt},
        {u"no status"_s, std::nullopt},
        {u"  body kept as is \n200"_s, AgentResponse{u"  body kept as is "_s, 200}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(AgentResponse::split(c.output), c.expected) << c.output.toStdString();
}

// ---- What an answer means ----

struct OutcomeCase {
    const char* name;
    CommandOutput output;
    std::optional<AgentTransportError> error; // none: an export
    QString text; // the error's description
};

void PrintTo(const OutcomeCase& c, std::ostream* out)
{
    *out << c.name;
}

class AgentAnswer : public ::testing::TestWithParam<OutcomeCase> { };

TEST_P(AgentAnswer, MeansItsErrorWithItsText)
{
    std::vector<qint64> told;
    const AgentExportOutcome outcome = readAgentExport(
        agentServer(), GetParam().output, [&told](const QString&, qint64 bytes) { told.push_back(bytes); });
    if (!GetParam().error) {
        EXPECT_TRUE(outcome.has_value());
        EXPECT_EQ(told.size(), 1u);
        return;
    }
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), *GetParam().error);
    EXPECT_EQ(description(outcome.error()), GetParam().text);
    EXPECT_TRUE(told.empty()) << "only a decoded export is counted";
}

const QString body300 = QString(300, u'z');

INSTANTIATE_TEST_SUITE_P(
    Table,
    AgentAnswer,
    ::testing::Values(
        OutcomeCase{"an export", bundleOnlyBody() + u"\n200"_s, std::nullopt, {}},
        OutcomeCase{"ssh failed", std::unexpected(RunnerError::ssh(SSHError::nonZeroExit(1, {}))),
                    AgentTransportError::unreachable(), u"agent unreachable"_s},
        OutcomeCase{"ssh timed out", std::unexpected(RunnerError::ssh(SSHError::timeout())),
                    AgentTransportError::unreachable(), u"agent unreachable"_s},
        OutcomeCase{"no status line", u"{\"bundle\":\"x\"}"_s, AgentTransportError::unreachable(),
                    u"agent unreachable"_s},
        OutcomeCase{"a last line that is no number", bundleOnlyBody() + u"\nOK"_s, AgentTransportError::unreachable(),
                    u"agent unreachable"_s},
        OutcomeCase{"nothing printed", u""_s, AgentTransportError::unreachable(), u"agent unreachable"_s},
        OutcomeCase{"403 with a JSON error", u"{\"error\": \"token expired\"}\n403"_s,
                    AgentTransportError::forbidden(u"{\"error\": \"token expired\"}"_s),
                    u"agent refused: not authorized (token expired)"_s},
        OutcomeCase{"403 with nothing", u"\n403"_s, AgentTransportError::forbidden({}),
                    u"agent refused: not authorized"_s},
        OutcomeCase{"403 with only a status", u"403"_s, AgentTransportError::forbidden({}),
                    u"agent refused: not authorized"_s},
        OutcomeCase{"403 with a long plain body", body300 + u"\n403"_s, AgentTransportError::forbidden(body300),
                    u"agent refused: not authorized ("_s + QString(120, u'z') + QChar(0x2026) + u')'},
        OutcomeCase{"503", u"{\"error\":\"warming up\"}\n503"_s, AgentTransportError::notReady(),
                    u"agent not ready: no telemetry snapshot collected yet"_s},
        OutcomeCase{"404", u"{}\n404"_s, AgentTransportError::httpStatus(404), u"agent returned HTTP 404"_s},
        OutcomeCase{"a status of 0", u"\n000"_s, AgentTransportError::httpStatus(0), u"agent returned HTTP 0"_s},
        OutcomeCase{"an export under 201", bundleOnlyBody() + u"\n201"_s, AgentTransportError::httpStatus(201),
                    u"agent returned HTTP 201"_s},
        OutcomeCase{"200 without a body", u"200"_s, AgentTransportError::malformedResponse(),
                    u"agent returned a response that could not be decoded"_s},
        OutcomeCase{"200 with garbage", u"\u0001 this is not JSON \u00ff\n200"_s,
                    AgentTransportError::malformedResponse(), u"agent returned a response that could not be decoded"_s},
        OutcomeCase{"200 without a bundle", u"{\"agent\": null}\n200"_s, AgentTransportError::malformedResponse(),
                    u"agent returned a response that could not be decoded"_s}));

TEST(AgentAnswer, HookHearsTheServerNameAndTheBodysUTF8ByteCount)
{
    // "é" is two bytes in UTF-8 and "🔒" four; the status line and its line feed do not count.
    const QString body = bundleOnlyBody(u"é🔒"_s);
    const qint64 expected = QByteArray("{\"bundle\":\"").size() + 2 + 4 + QByteArray("\"}").size();
    ASSERT_EQ(body.toUtf8().size(), expected);
    QList<std::pair<QString, qint64>> told;
    const AgentExportOutcome outcome
        = readAgentExport(agentServer(), body + u"\n200"_s, [&told](const QString& server, qint64 bytes) {
              told.append({server, bytes});
          });
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->output, u"é🔒");
    EXPECT_EQ(told, (QList<std::pair<QString, qint64>>{{u"gpu-7"_s, expected}}));

    // Nobody listening is fine.
    EXPECT_TRUE(readAgentExport(agentServer(), body + u"\n200"_s, {}).has_value());
}

// ---- The document ----

TEST(AgentExportDocument, LabFixtureGivesEveryRecord)
{
    const QJsonObject fixture = labExportFixture();
    const auto decoded = AgentExport::decode(compact(fixture));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->bundle, fixture.value(u"bundle"_s).toString());
    EXPECT_EQ(decoded->agent, AgentStatus::fromJson(fixture.value(u"agent"_s)));
    EXPECT_EQ(decoded->agent->startedAt, QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC));
    EXPECT_EQ(decoded->usage, UsageSummary::fromJson(fixture.value(u"usage"_s)));
    EXPECT_EQ(decoded->network, NetworkSummary::fromJson(fixture.value(u"network"_s)));
    ASSERT_TRUE(decoded->labEvents);
    ASSERT_EQ(decoded->labEvents->size(), 1);
    EXPECT_EQ(decoded->labEvents->first().processPID, 31337);
    EXPECT_EQ(decoded->labEventStore, LabEventStoreSummary::fromJson(fixture.value(u"labEventStore"_s)));
    EXPECT_EQ(decoded->trainingRecorder, RecorderHealth::fromJson(fixture.value(u"trainingRecorder"_s)));
    EXPECT_EQ(decoded->modelManager, ModelManager::fromJson(fixture.value(u"modelManager"_s)));
    ASSERT_TRUE(decoded->usage && decoded->network && decoded->labEventStore && decoded->trainingRecorder
                && decoded->modelManager);

    const TelemetryBundleResult bundle = decoded->bundleResult();
    EXPECT_EQ(
        bundle,
        (TelemetryBundleResult{decoded->bundle, decoded->usage, decoded->network, decoded->agent, decoded->labEvents,
                               decoded->labEventStore, decoded->trainingRecorder, decoded->modelManager, QString()}));
}

TEST(AgentExportDocument, BundleAloneDecodesWithEveryOtherPartAbsent)
{
    const auto decoded = AgentExport::decode("{\"bundle\": \"text\", \"agent\": null, \"labEvents\": null, "
                                             "\"capabilities\": [\"x\"], \"identity\": 5}");
    ASSERT_TRUE(decoded.has_value());
    TelemetryBundleResult expected;
    expected.output = u"text"_s;
    EXPECT_EQ(decoded->bundleResult(), expected);
    EXPECT_FALSE(decoded->bundleResult().labEvents) << "absent, not an empty list";

    const auto emptyEvents = AgentExport::decode("{\"bundle\": \"\", \"labEvents\": []}");
    ASSERT_TRUE(emptyEvents.has_value());
    EXPECT_EQ(emptyEvents->labEvents, QList<LabEvent>{});
}

// A change to one part of the lab fixture, and whether the document still decodes.
struct DocumentCase {
    const char* name;
    std::function<void(QJsonObject&)> change;
    bool decodes;
};

void PrintTo(const DocumentCase& c, std::ostream* out)
{
    *out << c.name;
}

class AgentExportDocumentChange : public ::testing::TestWithParam<DocumentCase> { };

TEST_P(AgentExportDocumentChange, DecodesOrFailsAsAWhole)
{
    QJsonObject document = labExportFixture();
    GetParam().change(document);
    EXPECT_EQ(AgentExport::decode(compact(document)).has_value(), GetParam().decodes);
}

// Replaces the value at `key` of the object at `parent` (or of the document itself).
void setIn(QJsonObject& document, const QString& parent, const QString& key, const QJsonValue& value)
{
    if (parent.isEmpty()) {
        document.insert(key, value);
        return;
    }
    QJsonObject inner = document.value(parent).toObject();
    inner.insert(key, value);
    document.insert(parent, inner);
}

// Replaces a field of the first element of the list at `parent`.`list` (or of the document's list).
void setInFirst(
    QJsonObject& document, const QString& parent, const QString& list, const QString& key, const QJsonValue& value)
{
    QJsonObject holder = parent.isEmpty() ? document : document.value(parent).toObject();
    QJsonArray array = holder.value(list).toArray();
    QJsonObject first = array.first().toObject();
    first.insert(key, value);
    array.replace(0, first);
    holder.insert(list, array);
    if (parent.isEmpty())
        document = holder;
    else
        document.insert(parent, holder);
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    AgentExportDocumentChange,
    ::testing::Values(
        DocumentCase{"unchanged", [](QJsonObject&) {}, true},
        DocumentCase{"no bundle", [](QJsonObject& d) { d.remove(u"bundle"_s); }, false},
        DocumentCase{"a null bundle", [](QJsonObject& d) { d.insert(u"bundle"_s, QJsonValue::Null); }, false},
        DocumentCase{"a bundle that is no text", [](QJsonObject& d) { d.insert(u"bundle"_s, 5); }, false},
        DocumentCase{"usage that is no object", [](QJsonObject& d) { d.insert(u"usage"_s, u"x"_s); }, false},
        DocumentCase{"labEvents that is no list", [](QJsonObject& d) { d.insert(u"labEvents"_s, QJsonObject{}); },
                     false},
        DocumentCase{"one lab event that does not read",
                     [](QJsonObject& d) {
                         QJsonArray events = d.value(u"labEvents"_s).toArray();
                         events.append(QJsonObject{{u"id"_s, u"half"_s}});
                         d.insert(u"labEvents"_s, events);
                     },
                     false},
        DocumentCase{"a date with a fraction in the agent status",
                     [](QJsonObject& d) { setIn(d, u"agent"_s, u"generatedAt"_s, u"2026-03-01T12:00:05.250Z"_s); },
                     false},
        DocumentCase{
            "a date with a fraction in a lab event",
            [](QJsonObject& d) { setInFirst(d, {}, u"labEvents"_s, u"timestamp"_s, u"2026-03-01T11:59:00.5Z"_s); },
            false},
        DocumentCase{"a date with an offset",
                     [](QJsonObject& d) { setIn(d, u"agent"_s, u"generatedAt"_s, u"2026-03-01T13:00:05+01:00"_s); },
                     true},
        DocumentCase{"a date as a number", [](QJsonObject& d) { setIn(d, u"usage"_s, u"generatedAt"_s, 1772366405); },
                     false},
        // Tolerant lists inside the records drop what does not read and keep the rest.
        DocumentCase{"a login event with a fractional date",
                     [](QJsonObject& d) {
                         setInFirst(d, u"network"_s, u"sshEvents"_s, u"firstSeen"_s, u"2026-03-01T11:40:00.1Z"_s);
                     },
                     true},
        DocumentCase{"a connection that does not read",
                     [](QJsonObject& d) { setInFirst(d, u"network"_s, u"connections"_s, u"pid"_s, u"812"_s); }, true},
        DocumentCase{"a model profile that does not read",
                     [](QJsonObject& d) { setInFirst(d, u"modelManager"_s, u"available"_s, u"gpus"_s, u"one"_s); },
                     true},
        DocumentCase{"a wrong-typed strict row of usage",
                     [](QJsonObject& d) { setInFirst(d, u"usage"_s, u"students"_s, u"processCount"_s, u"x"_s); },
                     false}));

TEST(AgentExportDocument, TolerantListsDropOnlyTheElementThatDoesNotRead)
{
    QJsonObject document = labExportFixture();
    setInFirst(document, u"network"_s, u"sshEvents"_s, u"firstSeen"_s, u"2026-03-01T11:40:00.1Z"_s);
    setInFirst(document, u"network"_s, u"connections"_s, u"pid"_s, u"812"_s);
    const auto decoded = AgentExport::decode(compact(document));
    ASSERT_TRUE(decoded && decoded->network);
    EXPECT_TRUE(decoded->network->sshEvents.isEmpty());
    EXPECT_TRUE(decoded->network->connections.isEmpty());
    EXPECT_EQ(decoded->network->interfaces.size(), 1);
    EXPECT_EQ(decoded->network->insights.size(), 1);
}

TEST(AgentExportDocument, OnlyAJSONObjectIsADocument)
{
    for (const char* body : {"", "[]", "\"bundle\"", "{\"bundle\": \"x\"} trailing", "{\"bundle\": \"x\""})
        EXPECT_FALSE(AgentExport::decode(body).has_value()) << body;
    EXPECT_TRUE(AgentExport::decode(" \n{\"bundle\": \"x\"}\n ").has_value());
}

// ---- Through the runner and the collection ----

class AgentExportCollection : public ::testing::Test {
protected:
    CollectionContext context() const
    {
        return CollectionContext{m_runner, m_hook, KeychainPasswordStore(std::make_shared<InMemorySecretStore>()),
                                 &m_cache, [] { return QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC); }};
    }

    // The agent command answers `agent`; the bundle script answers a GPU row; anything else nothing.
    void answer(CommandOutput agent)
    {
        m_runner = std::make_shared<FakeRunner>([agent](const FakeRunner::Call& call) {
            if (call.command.contains(u"/v1/export"_s))
                return agent;
            if (call.command.contains(u"__KESTROV_SECTION_GPU__"_s))
                return CommandOutput(u"__KESTROV_SECTION_GPU__\n0, NVIDIA RTX A6000, 5, 10, 49140, 40, 60, 300\n"_s);
            return CommandOutput(QString());
        });
    }

    QList<QString> commandsMatching(const QString& marker) const
    {
        QList<QString> found;
        for (const FakeRunner::Call& call : m_runner->calls()) {
            if (call.command.contains(marker))
                found << call.command;
        }
        return found;
    }

    std::shared_ptr<FakeRunner> m_runner = std::make_shared<FakeRunner>();
    IngestionHook m_hook;
    mutable PublicIPCache m_cache;
};

TEST_F(AgentExportCollection, RunsThePlainCommandWithinTheConnectTimeOutPlusThreeAtLeastSix)
{
    ServerConfig server = agentServer();
    server.sudoEnabled = true;
    server.sudoPassword = u"secret"_s;
    const std::pair<qint64, double> timeOuts[]{{8, 11}, {1, 6}, {3, 6}, {30, 33}};
    for (const auto& [connect, expected] : timeOuts) {
        answer(bundleOnlyBody() + u"\n200"_s);
        server.connectTimeoutSeconds = connect;
        ASSERT_TRUE(waitForResult(collectAgentExport(context(), server)).has_value());
        ASSERT_EQ(m_runner->calls().size(), 1);
        const FakeRunner::Call call = m_runner->calls().first();
        EXPECT_EQ(call.command, agentExportCommand(server)) << "no login shell, no sudo";
        EXPECT_EQ(call.timeoutSeconds, expected);
        EXPECT_EQ(call.passwordOverride, std::nullopt);
        EXPECT_EQ(call.remoteInput, std::nullopt) << "the sudo password never goes to the agent command";
    }
}

TEST_F(AgentExportCollection, HookIsToldOncePerDecodedExport)
{
    std::mutex mutex;
    QList<std::pair<QString, qint64>> told;
    m_hook = [&](const QString& server, qint64 bytes) {
        std::lock_guard lock(mutex);
        told.append({server, bytes});
    };
    const QString body = bundleOnlyBody(u"__KESTROV_SECTION_GPU__\n"_s);
    answer(body + u"\n200"_s);
    const AgentExportOutcome outcome = waitForResult(collectAgentExport(context(), agentServer()));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(told, (QList<std::pair<QString, qint64>>{{u"gpu-7"_s, body.toUtf8().size()}}));

    answer(u"{\"error\":\"no\"}\n403"_s);
    EXPECT_FALSE(waitForResult(collectAgentExport(context(), agentServer())).has_value());
    EXPECT_EQ(told.size(), 1);
}

struct FallBackCase {
    const char* name;
    CommandOutput agent;
    bool fallsBack;
    QString message; // the failure entry's message when it does not fall back
};

void PrintTo(const FallBackCase& c, std::ostream* out)
{
    *out << c.name;
}

class AgentExportFallBack : public AgentExportCollection, public ::testing::WithParamInterface<FallBackCase> { };

TEST_P(AgentExportFallBack, OnlyUnreachableRunsTheScript)
{
    answer(GetParam().agent);
    ServerConfig server = agentServer();
    server.agentCapabilities = {u"gpuTelemetry"_s};

    const AppSnapshot snapshot = waitForResult(RemoteTelemetryCollector(context()).collect({server}));

    ASSERT_EQ(snapshot.servers.size(), 1);
    EXPECT_EQ(commandsMatching(u"/v1/export"_s).size(), 1);
    if (GetParam().fallsBack) {
        const QList<QString> scripts = commandsMatching(u"__KESTROV_SECTION_GPU__"_s);
        EXPECT_EQ(scripts,
                  QList<QString>{telemetryCommandLine(
                      telemetryBundleCommand(server, kestrov::test::passTokenOf(scripts.value(0))), false, false, 12)});
        EXPECT_EQ(snapshot.servers[0].state, ServerConnectionState::connected);
        EXPECT_EQ(snapshot.servers[0].gpus.value(0).name, u"NVIDIA RTX A6000");
        EXPECT_TRUE(snapshot.alerts.isEmpty());
        return;
    }
    EXPECT_TRUE(commandsMatching(u"__KESTROV_SECTION_GPU__"_s).isEmpty());
    EXPECT_EQ(snapshot.servers[0].state, ServerConnectionState::offline);
    ASSERT_EQ(snapshot.alerts.size(), 1);
    EXPECT_EQ(snapshot.alerts[0].title, u"SSH collection failed");
    EXPECT_EQ(snapshot.alerts[0].message, GetParam().message);
    ASSERT_EQ(snapshot.labEvents.size(), 1);
    EXPECT_EQ(snapshot.labEvents[0].message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    AgentExportFallBack,
    ::testing::Values(
        FallBackCase{"ssh error", std::unexpected(RunnerError::ssh(SSHError::nonZeroExit(1, {}))), true, {}},
        FallBackCase{"no status line", u"<html>"_s, true, {}},
        FallBackCase{"refused", u"{\"error\":\"token expired\"}\n403"_s, false,
                     u"agent refused: not authorized (token expired)"_s},
        FallBackCase{"not ready", u"\n503"_s, false, u"agent not ready: no telemetry snapshot collected yet"_s},
        FallBackCase{"another status", u"\n500"_s, false, u"agent returned HTTP 500"_s},
        FallBackCase{"undecodable", u"{}\n200"_s, false, u"agent returned a response that could not be decoded"_s}));

TEST_F(AgentExportCollection, ScriptFailureAfterTheFallBackIsWhatTheServerReports)
{
    m_runner = std::make_shared<FakeRunner>(
        [](const FakeRunner::Call&) { return CommandOutput(std::unexpected(RunnerError::ssh(SSHError::timeout()))); });
    const AppSnapshot snapshot = waitForResult(RemoteTelemetryCollector(context()).collect({agentServer()}));
    EXPECT_EQ(commandsMatching(u"/v1/export"_s).size(), 1);
    EXPECT_EQ(commandsMatching(u"__KESTROV_SECTION_GPU__"_s).size(), 1);
    ASSERT_EQ(snapshot.alerts.size(), 1);
    EXPECT_EQ(snapshot.alerts[0].message, u"The SSH command timed out.");
}

TEST_F(AgentExportCollection, DecodedExportFeedsTheServersResult)
{
    QJsonObject document = labExportFixture();
    document.insert(u"bundle"_s,
                    u"__KESTROV_SECTION_GPU__\n0, NVIDIA A100-SXM4-80GB, 97, 61234, 81920, 71, 352.4, 400.0\n"_s);
    answer(QString::fromUtf8(compact(document)) + u"\n200"_s);
    ServerConfig server = agentServer();
    server.agentCapabilities = {u"gpuTelemetry"_s, u"processTable"_s, u"usageSummaries"_s};

    const AppSnapshot snapshot = waitForResult(RemoteTelemetryCollector(context()).collect({server}));

    EXPECT_TRUE(commandsMatching(u"__KESTROV_SECTION_GPU__"_s).isEmpty()) << "no script beside the agent";
    EXPECT_TRUE(commandsMatching(u"__KESTROV_NETWORK_"_s).isEmpty()) << "the agent sent a network summary";
    ASSERT_EQ(snapshot.servers.size(), 1);
    EXPECT_EQ(snapshot.servers[0].gpus.value(0).name, u"NVIDIA A100-SXM4-80GB");
    ASSERT_EQ(snapshot.usageSummaries.size(), 1);
    EXPECT_EQ(snapshot.usageSummaries[0].serverName, u"gpu-7");
    ASSERT_EQ(snapshot.agentStatuses.size(), 1);
    EXPECT_EQ(snapshot.agentStatuses[0].version, u"0.9.4-lab");
    ASSERT_EQ(snapshot.labEvents.size(), 1);
    EXPECT_EQ(snapshot.labEvents[0].title, u"Runaway process");
    EXPECT_EQ(snapshot.networkSummaries.size(), 1);
    EXPECT_EQ(snapshot.labEventStores.size(), 1);
    EXPECT_EQ(snapshot.recorderHealth.size(), 1);
    EXPECT_EQ(snapshot.modelManagers.size(), 1);
}

} // namespace
