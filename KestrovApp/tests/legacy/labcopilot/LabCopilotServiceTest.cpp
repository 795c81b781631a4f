// The Lab Copilot service against a stand-in gateway on loopback: the key and the model it reads, what a question
// sends, how a streamed answer grows and ends, and what every failure leaves in the transcript and the status.
#include "QtPrinting.h"

#include "StandInGateway.h"
#include "screens/legacy/labcopilot/LabCopilotContext.h"
#include "screens/legacy/labcopilot/LabCopilotService.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QTimeZone>

#include <gtest/gtest.h>

#include <ostream>

using namespace kestrov;
using namespace std::chrono_literals;
using kestrov::test::modelList;
using kestrov::test::StandInGateway;
using Status = LabCopilotService::GatewayStatus;

namespace {

const QDateTime moment = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::UTC);
const QString defaultModel = QStringLiteral("claude-quarn-whiterabbitneo-70b");
const QString missingKey
    = QStringLiteral("Gateway master key not found in ~/.config/quarn/gateway.env. Cannot reach the LLM.");

// The instruction text every question opens with, written out here on its own.
const QByteArray expectedSystemText
    = "You are Lab Copilot, the operator assistant for ORIV Danth, a GPU-lab monitor for the \"quarn\" research "
      "server.\n"
      "You answer questions about live telemetry grounded in the CONTEXT block below.\n"
      "When suggesting a destructive action (kill a process, start or stop vLLM, notify a user), you MUST end your "
      "message with one or more ACTION directives in exactly this format on its own line:\n"
      "  ACTION: kill_process | server=<name> | pid=<int> | owner=<user> | label=<short description>\n"
      "  ACTION: start_vllm | server=<name> | label=<short description>\n"
      "  ACTION: stop_vllm  | server=<name> | label=<short description>\n"
      "  ACTION: notify_user | user=<username> | message=<message text> | label=<short description>\n"
      "Use markdown sparingly. Be concise.\n"
      "\n"
      "CONTEXT:\n";

AppSnapshot labSnapshot()
{
    AppSnapshot snapshot;
    snapshot.timestamp = moment;
    ServerSummary quarn;
    quarn.name = QStringLiteral("quarn");
    quarn.state = ServerConnectionState::connected;
    snapshot.servers = {quarn};
    return snapshot;
}

class LabCopilotServiceTest : public ::testing::Test {
protected:
    void writeEnv(const QByteArray& text)
    {
        QFile file(envPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    QString envPath() const { return m_dir.filePath(QStringLiteral("gateway.env")); }

    LabCopilotService& service(QUrl base = {}, std::chrono::milliseconds chatSilence = 60s)
    {
        LabCopilotGateway gateway;
        gateway.base = base.isEmpty() ? m_gateway.base() : base;
        gateway.envPath = envPath();
        gateway.chatSilence = chatSilence;
        m_service = std::make_unique<LabCopilotService>(gateway, [] { return moment; });
        return *m_service;
    }

    static void prepare(LabCopilotService& service)
    {
        QSignalSpy prepared(&service, &LabCopilotService::prepared);
        service.prepare();
        EXPECT_TRUE(QTest::qWaitFor([&] { return prepared.count() > 0; }, 5000));
    }

    static void ask(LabCopilotService& service, const QString& prompt, const AppSnapshot& snapshot = labSnapshot())
    {
        QSignalSpy ended(&service, &LabCopilotService::answerEnded);
        service.send(prompt, snapshot);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended.count() > 0; }, 5000));
        EXPECT_FALSE(service.isStreaming());
    }

    static QString answerText(const LabCopilotService& service) { return service.messages().last().text; }

    // A service whose question has had the first piece of its answer ("partial"), the rest held until release().
    LabCopilotService& questionHeldAfterItsFirstPiece()
    {
        writeEnv("GATEWAY_MASTER_KEY=k\n");
        StandInGateway::Stream stream = StandInGateway::streamOf({QStringLiteral("partial"), QStringLiteral("never")});
        stream.holdBefore = 1;
        m_gateway.setStream(stream);
        LabCopilotService& copilot = service();
        prepare(copilot);
        copilot.send(QStringLiteral("Hi"), labSnapshot());
        EXPECT_TRUE(QTest::qWaitFor([&] { return answerText(copilot) == QStringLiteral("partial"); }, 5000));
        return copilot;
    }

    QTemporaryDir m_dir;
    StandInGateway m_gateway;
    std::unique_ptr<LabCopilotService> m_service;
};

TEST_F(LabCopilotServiceTest, AQuestionCarriesTheKeyTheModelTheSystemTextAndTheQuestionAsTyped)
{
    writeEnv("GATEWAY_MASTER_KEY=sk-lab-7\n");
    m_gateway.setModels({200, modelList({"gpt-4o", "claude-quarn-llama-70b", "claude-quarn-qwen-32b"})});
    m_gateway.setStream(StandInGateway::streamOf({QStringLiteral("Hi")}));
    LabCopilotService& copilot = service();
    prepare(copilot);
    EXPECT_EQ(copilot.gatewayStatus(), Status::reachable(QStringLiteral("claude-quarn-llama-70b")));

    const QString prompt = QStringLiteral("  Who's hogging GPU 2?\t");
    ask(copilot, prompt);

    ASSERT_EQ(m_gateway.requests().size(), 2);
    const StandInGateway::Request& models = m_gateway.requests()[0];
    EXPECT_EQ(models.method, "GET");
    EXPECT_EQ(models.path, "/v1/models");
    EXPECT_EQ(models.header("authorization"), "Bearer sk-lab-7");
    const StandInGateway::Request& chat = m_gateway.requests()[1];
    EXPECT_EQ(chat.method, "POST");
    EXPECT_EQ(chat.path, "/v1/chat/completions");
    EXPECT_EQ(chat.header("authorization"), "Bearer sk-lab-7");
    EXPECT_EQ(chat.header("content-type"), "application/json");

    const QJsonObject body = QJsonDocument::fromJson(chat.body).object();
    EXPECT_EQ(body.size(), 5);
    EXPECT_EQ(body.value(QStringLiteral("model")), QJsonValue(QStringLiteral("claude-quarn-llama-70b")));
    EXPECT_EQ(body.value(QStringLiteral("stream")), QJsonValue(true));
    EXPECT_EQ(body.value(QStringLiteral("max_tokens")), QJsonValue(1024));
    EXPECT_EQ(body.value(QStringLiteral("temperature")), QJsonValue(0.3));
    const QJsonArray messages = body.value(QStringLiteral("messages")).toArray();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].toObject().value(QStringLiteral("role")), QJsonValue(QStringLiteral("system")));
    const QByteArray system = messages[0].toObject().value(QStringLiteral("content")).toString().toUtf8();
    EXPECT_EQ(expectedSystemText.size(), 744);
    EXPECT_EQ(system, expectedSystemText + LabCopilotContext::build(labSnapshot()).toUtf8());
    EXPECT_EQ(messages[1].toObject(),
              QJsonObject({{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), prompt}}));

    ASSERT_EQ(copilot.messages().size(), 2);
    EXPECT_EQ(copilot.messages()[0].role, CopilotMessage::Role::user);
    EXPECT_EQ(copilot.messages()[0].text, prompt);
    EXPECT_EQ(copilot.messages()[0].timestamp, moment);
    EXPECT_EQ(copilot.messages()[1].role, CopilotMessage::Role::assistant);
    EXPECT_EQ(answerText(copilot), QStringLiteral("Hi"));
}

struct ModelsCase {
    const char* name;
    int status;
    QByteArray body;
    const char* model;
};

std::ostream& operator<<(std::ostream& out, const ModelsCase& c)
{
    return out << c.name;
}

class ModelDiscovery : public LabCopilotServiceTest, public ::testing::WithParamInterface<ModelsCase> { };

TEST_P(ModelDiscovery, TakesTheFirstLabModelAndAnyAnswerMeansReachable)
{
    writeEnv("GATEWAY_MASTER_KEY=k\n");
    m_gateway.setModels({GetParam().status, GetParam().body});
    LabCopilotService& copilot = service();
    prepare(copilot);
    EXPECT_EQ(copilot.gatewayStatus(), Status::reachable(QString::fromUtf8(GetParam().model)));
    EXPECT_EQ(copilot.preferredModel(), QString::fromUtf8(GetParam().model));
}

INSTANTIATE_TEST_SUITE_P(
    Lists,
    ModelDiscovery,
    ::testing::Values(ModelsCase{"twoLabModels", 200,
                                 modelList({"llama3", "claude-quarn-a", "claude-quarn-*", "claude-quarn-b"}),
                                 "claude-quarn-a"},
                      ModelsCase{"noLabModel", 200, modelList({"llama3", "sonnet"}), "claude-quarn-whiterabbitneo-70b"},
                      ModelsCase{"malformed", 200, R"({"data":[{"name":"x"}]})", "claude-quarn-whiterabbitneo-70b"},
                      ModelsCase{"notJSON", 200, "<html>", "claude-quarn-whiterabbitneo-70b"},
                      ModelsCase{"refused", 401, modelList({"claude-quarn-a"}), "claude-quarn-whiterabbitneo-70b"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabCopilotServiceTest, AStreamSplitMidLineAndMidCharacterComesOutWhole)
{
    writeEnv("GATEWAY_MASTER_KEY=k\n");
    // Every kind of line the stream may carry, and content after "[DONE]".
    const QByteArray whole = ": keep-alive\r\n" + StandInGateway::contentLine(QStringLiteral("Café "))
        + "data: {\"choices\":[{\"delta\":{}}]}\n" + "data: {\"choices\":[{\"delta\":{\"content\":null}}]}\n"
        + "data:{\"choices\":[{\"delta\":{\"content\":\"x\"}}]}\n" + "data: not json\n" + "data: {\"choices\":[]}\n"
        + "data: {\"choices\":[{\"delta\":{\"content\":7}}]}\n"
        + StandInGateway::contentLine(QStringLiteral("🚀 ok")).replace("\n\n", "\r\n") + "data: [DONE]\n"
        + StandInGateway::contentLine(QStringLiteral(" after"));
    // Cuts inside "é", inside the rocket's four bytes and in the middle of lines.
    const qsizetype e = whole.indexOf("\xc3\xa9");
    const qsizetype rocket = whole.indexOf("\xf0\x9f\x9a\x80");
    StandInGateway::Stream stream;
    stream.pieces = {whole.first(e + 1), whole.sliced(e + 1, rocket + 2 - (e + 1)), whole.sliced(rocket + 2, 3),
                     whole.sliced(rocket + 5)};
    m_gateway.setStream(stream);
    LabCopilotService& copilot = service();
    prepare(copilot);
    QSignalSpy replaced(&copilot, &LabCopilotService::messageReplaced);
    ask(copilot, QStringLiteral("Hello?"));
    EXPECT_EQ(answerText(copilot), QStringLiteral("Café 🚀 ok after"));
    // One write per arrival that brought content (the last one brought two pieces), each of the answer's entry.
    ASSERT_EQ(replaced.count(), 2);
    for (const QList<QVariant>& signal : replaced)
        EXPECT_EQ(signal.first().value<qsizetype>(), 1);
    EXPECT_TRUE(copilot.pendingActions().isEmpty());
}

TEST_F(LabCopilotServiceTest, DirectivesBecomePendingActionsAndLeaveTheAnswer)
{
    writeEnv("GATEWAY_MASTER_KEY=k\n");
    m_gateway.setStream(StandInGateway::streamOf(
        {QStringLiteral("pid 4102 holds GPU 2.\n"), QStringLiteral("ACTION: kill_process | server=quarn | pid=4102 |"),
         QStringLiteral(" owner=mara | label=Free GPU 2\nACTION: reboot | server=quarn\n")}));
    LabCopilotService& copilot = service();
    prepare(copilot);
    QSignalSpy actionsChanged(&copilot, &LabCopilotService::pendingActionsChanged);
    ask(copilot, QStringLiteral("Who holds GPU 2?"));
    EXPECT_EQ(answerText(copilot), QStringLiteral("pid 4102 holds GPU 2."));
    ASSERT_EQ(copilot.pendingActions().size(), 1);
    const CopilotAction& action = copilot.pendingActions().first();
    EXPECT_EQ(action.messageID, copilot.messages().last().id);
    EXPECT_EQ(action.detail, QStringLiteral("Kill PID 4102 (mara) on quarn"));
    EXPECT_EQ(actionsChanged.count(), 1);
}

TEST_F(LabCopilotServiceTest, AnAnswerWhoseDirectivesAllFailKeepsThem)
{
    writeEnv("GATEWAY_MASTER_KEY=k\n");
    m_gateway.setStream(StandInGateway::streamOf({QStringLiteral("Sure.\nACTION: reboot | server=quarn")}));
    LabCopilotService& copilot = service();
    prepare(copilot);
    ask(copilot, QStringLiteral("Reboot?"));
    EXPECT_EQ(answerText(copilot), QStringLiteral("Sure.\nACTION: reboot | server=quarn"));
    EXPECT_TRUE(copilot.pendingActions().isEmpty());
}

TEST_F(LabCopilotServiceTest, AStatusOtherThan200IsToldAndItsBodyNotRead)
{
    writeEnv("GATEWAY_MASTER_KEY=k\n");
    StandInGateway::Stream stream = StandInGateway::streamOf({QStringLiteral("never shown")});
    stream.status = 401;
    m_gateway.setStream(stream);
    LabCopilotService& copilot = service();
    prepare(copilot);
    ask(copilot, QStringLiteral("Hi"));
    EXPECT_EQ(answerText(copilot),
              QStringLiteral("Gateway returned HTTP 401. Check that the LiteLLM service is running on :4000."));
    EXPECT_EQ(copilot.gatewayStatus(), Status::reachable(defaultModel));
    EXPECT_TRUE(copilot.pendingActions().isEmpty());
}

TEST_F(LabCopilotServiceTest, AStreamCutAfterContentReplacesItAndProposesNothing)
{
    writeEnv("GATEWAY_MASTER_KEY=k\n");
    StandInGateway::Stream stream
        = StandInGateway::streamOf({QStringLiteral("Stopping it.\nACTION: stop_vllm | server=quarn\n")});
    stream.pieces.removeLast();
    stream.cut = true;
    m_gateway.setStream(stream);
    LabCopilotService& copilot = service();
    prepare(copilot);
    ask(copilot, QStringLiteral("Stop vLLM"));
    EXPECT_TRUE(answerText(copilot).startsWith(QStringLiteral("Gateway unreachable: ")))
        << answerText(copilot).toStdString();
    EXPECT_FALSE(answerText(copilot).contains(QStringLiteral("Stopping")));
    EXPECT_EQ(copilot.gatewayStatus().state, Status::State::unreachable);
    EXPECT_TRUE(copilot.pendingActions().isEmpty());

    // The next question that gets an answer shows the gateway as reachable again.
    m_gateway.setStream(StandInGateway::streamOf({QStringLiteral("Back.")}));
    ask(copilot, QStringLiteral("Again?"));
    EXPECT_EQ(answerText(copilot), QStringLiteral("Back."));
    EXPECT_EQ(copilot.gatewayStatus(), Status::reachable(defaultModel));
}

TEST_F(LabCopilotServiceTest, WithNothingListeningTheGatewayIsUnreachable)
{
    writeEnv("GATEWAY_MASTER_KEY=k\n");
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QUrl closed(QStringLiteral("http://127.0.0.1:%1/v1").arg(probe.serverPort()));
    probe.close();
    LabCopilotService& copilot = service(closed);
    prepare(copilot);
    EXPECT_EQ(copilot.gatewayStatus().state, Status::State::unreachable);
    ask(copilot, QStringLiteral("Anyone?"));
    EXPECT_TRUE(answerText(copilot).startsWith(QStringLiteral("Gateway unreachable: ")));
    EXPECT_GT(answerText(copilot).size(), QStringLiteral("Gateway unreachable: ").size());
    EXPECT_FALSE(answerText(copilot).contains(QStringLiteral("Request cancelled")));
    EXPECT_EQ(copilot.gatewayStatus().state, Status::State::unreachable);
}

TEST_F(LabCopilotServiceTest, ASilentGatewayTimesOut)
{
    writeEnv("GATEWAY_MASTER_KEY=k\n");
    StandInGateway::Stream stream = StandInGateway::streamOf({QStringLiteral("partial"), QStringLiteral("never")});
    stream.holdBefore = 1;
    m_gateway.setStream(stream);
    LabCopilotService& copilot = service({}, 400ms);
    prepare(copilot);
    ask(copilot, QStringLiteral("Slow?"));
    EXPECT_EQ(answerText(copilot), QStringLiteral("Gateway unreachable: the request timed out."));
    EXPECT_EQ(copilot.gatewayStatus().state, Status::State::unreachable);
}

TEST_F(LabCopilotServiceTest, ACancelFromElsewhereReadsAsCancelled)
{
    LabCopilotService& copilot = questionHeldAfterItsFirstPiece();
    QSignalSpy ended(&copilot, &LabCopilotService::answerEnded);
    // The question's connection is the one still open: the model list's ended with its answer.
    QTcpSocket* connection = nullptr;
    for (QTcpSocket* running : copilot.findChildren<QTcpSocket*>()) {
        if (running->state() == QAbstractSocket::ConnectedState)
            connection = running;
    }
    ASSERT_NE(connection, nullptr);
    connection->abort();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() > 0; }, 5000));
    EXPECT_EQ(answerText(copilot), QStringLiteral("Request cancelled."));
    EXPECT_EQ(copilot.gatewayStatus().state, Status::State::unreachable);
    m_gateway.release();
}

TEST_F(LabCopilotServiceTest, WithoutAKeyNoRequestGoesOut)
{
    LabCopilotService& copilot = service();
    ask(copilot, QStringLiteral("Before any key"));
    ASSERT_EQ(copilot.messages().size(), 2);
    EXPECT_EQ(answerText(copilot), missingKey);
    EXPECT_EQ(copilot.gatewayStatus().state, Status::State::unknown);

    prepare(copilot); // no file at all
    EXPECT_EQ(copilot.gatewayStatus().state, Status::State::unreachable);
    EXPECT_TRUE(m_gateway.requests().isEmpty());
}

struct EnvCase {
    const char* name;
    QByteArray text;
    const char* header; // empty: no key
};

std::ostream& operator<<(std::ostream& out, const EnvCase& c)
{
    return out << c.name;
}

class EnvFile : public LabCopilotServiceTest, public ::testing::WithParamInterface<EnvCase> { };

TEST_P(EnvFile, GivesTheKeyTheRequestCarries)
{
    writeEnv(GetParam().text);
    LabCopilotService& copilot = service();
    prepare(copilot);
    if (QByteArray(GetParam().header).isEmpty()) {
        EXPECT_EQ(copilot.gatewayStatus().state, Status::State::unreachable);
        EXPECT_TRUE(m_gateway.requests().isEmpty());
        return;
    }
    ASSERT_EQ(m_gateway.requests().size(), 1);
    EXPECT_EQ(m_gateway.requests().first().header("authorization"), GetParam().header);
}

INSTANTIATE_TEST_SUITE_P(Files,
                         EnvFile,
                         ::testing::Values(EnvCase{"plain", "GATEWAY_MASTER_KEY=abc\n", "Bearer abc"},
                                           EnvCase{"emptyLineFirst", "GATEWAY_MASTER_KEY=\nGATEWAY_MASTER_KEY= abc \n",
                                                   "Bearer abc"},
                                           EnvCase{"crlf", "OTHER=1\r\nGATEWAY_MASTER_KEY=abc\r\n", "Bearer abc"},
                                           EnvCase{"noKeyLine", "OTHER=1\n", ""},
                                           EnvCase{"blankKey", "GATEWAY_MASTER_KEY= \t\nGATEWAY_MASTER_KEY=x\n", ""},
                                           EnvCase{"notUTF8", "GATEWAY_MASTER_KEY=\xff\xfe\n", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabCopilotServiceTest, AFileThatCannotBeReadKeepsTheKeyAndOneWithoutAKeyClearsIt)
{
    writeEnv("GATEWAY_MASTER_KEY=first\n");
    LabCopilotService& copilot = service();
    prepare(copilot);
    ASSERT_TRUE(QFile::remove(envPath()));
    prepare(copilot);
    ASSERT_EQ(m_gateway.requests().size(), 2);
    EXPECT_EQ(m_gateway.requests()[1].header("authorization"), "Bearer first");

    writeEnv("# nothing here\n");
    prepare(copilot);
    EXPECT_EQ(copilot.gatewayStatus().state, Status::State::unreachable);
    EXPECT_EQ(m_gateway.requests().size(), 2);
}

TEST_F(LabCopilotServiceTest, BlankQuestionsAreIgnoredAndLineBreaksAreNot)
{
    writeEnv("GATEWAY_MASTER_KEY=k\n");
    m_gateway.setStream(StandInGateway::streamOf({QStringLiteral("ok")}));
    LabCopilotService& copilot = service();
    prepare(copilot);
    QSignalSpy streaming(&copilot, &LabCopilotService::streamingChanged);
    copilot.send(QStringLiteral(" \t "), labSnapshot());
    EXPECT_TRUE(copilot.messages().isEmpty());
    EXPECT_EQ(streaming.count(), 0);
    ask(copilot, QStringLiteral("\n\n"));
    ASSERT_EQ(copilot.messages().size(), 2);
    EXPECT_EQ(copilot.messages().first().text, QStringLiteral("\n\n"));
    EXPECT_EQ(m_gateway.chatRequests(), 1);
}

TEST_F(LabCopilotServiceTest, ConfirmingRecordsThatNothingRanAndAgainChangesNothing)
{
    writeEnv("GATEWAY_MASTER_KEY=k\n");
    m_gateway.setStream(StandInGateway::streamOf(
        {QStringLiteral("ok\nACTION: start_vllm | server=quarn\nACTION: notify_user | user=mara | message=hi\n"
                        "ACTION: kill_process | server=quarn | pid=-1\nACTION: stop_vllm | server=b")}));
    LabCopilotService& copilot = service();
    prepare(copilot);
    ask(copilot, QStringLiteral("Go"));
    ASSERT_EQ(copilot.pendingActions().size(), 4);
    const QList<CopilotAction> proposed = copilot.pendingActions();
    for (const CopilotAction& action : proposed)
        copilot.executeAction(action);
    const QStringList described{"start vLLM on quarn", "notify mara", "kill pid -1 on quarn", "stop vLLM on b"};
    for (qsizetype i = 0; i < proposed.size(); ++i) {
        const CopilotAction& action = copilot.pendingActions()[i];
        EXPECT_TRUE(action.confirmed);
        EXPECT_FALSE(action.executed);
        EXPECT_EQ(action.failureReason,
                  QStringLiteral("Not implemented — “") + described[i]
                      + QStringLiteral("” was not run. Copilot actions are not wired to the live store yet."));
    }
    const QList<CopilotAction> confirmed = copilot.pendingActions();
    copilot.executeAction(proposed.first());
    EXPECT_EQ(copilot.pendingActions(), confirmed);

    copilot.removePendingActions(proposed.first().id);
    copilot.executeAction(proposed.first());
    EXPECT_EQ(copilot.pendingActions(), confirmed.sliced(1));
}

} // namespace

namespace {

// A gateway that misbehaves without end, in a process of its own on loopback, so that it sends as fast as the
// socket takes: "endless" sends content lines for ever, "comments" lines without content for ever, "line" one
// line that never ends, "drip" a content line
// every 50 ms, never falling silent. Once the client has gone it prints how many bytes of the stream the system took.
const char* const floodingGateway = R"py(
import socket, sys, time
mode = sys.argv[1]
server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", 0))
server.listen(4)
print(server.getsockname()[1], flush=True)
line = b'data: {"choices":[{"delta":{"content":"all runs finished normally. "}}]}\n\n'
while True:
    client, _ = server.accept()
    sent = 0
    try:
        head = b""
        while b"\r\n\r\n" not in head:
            head += client.recv(65536)
        top, _, body = head.partition(b"\r\n\r\n")
        length = 0
        for field in top.split(b"\r\n")[1:]:
            name, _, value = field.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value)
        while len(body) < length:
            body += client.recv(65536)
        if b"/models " in top.split(b"\r\n")[0]:
            client.sendall(b'HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\n'
                           b'Connection: close\r\n\r\n{"data":[]}')
            client.close()
            continue
        client.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n")
        if mode == "endless":
            block = line * 1000
        elif mode == "comments":
            block = b": keep-alive\n" * 5000
        elif mode == "line":
            client.sendall(b'data: {"choices":[{"delta":{"content":"')
            block = b"a" * 65536
        else:
            block = line
        while True:
            client.sendall(block)
            sent += len(block)
            if mode == "drip":
                time.sleep(0.05)
    except OSError:
        pass
    print(sent, flush=True)
    client.close()
)py";

struct FloodCase {
    const char* name;
    const char* mode;
    std::chrono::milliseconds deadline;
    const char* answer;
    Status::State state;
};

void PrintTo(const FloodCase& c, std::ostream* out)
{
    *out << c.name;
}

class FloodingGateway : public LabCopilotServiceTest, public ::testing::WithParamInterface<FloodCase> {
protected:
    void TearDown() override
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    QProcess m_process;
};

// However the gateway goes on, the answer ends (too long, or past its deadline) and the event loop keeps turning
// while it comes in.
TEST_P(FloodingGateway, EndsTheAnswerAndKeepsTheWindowResponsive)
{
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"), QString::fromUtf8(floodingGateway), QString::fromUtf8(GetParam().mode)});
    ASSERT_TRUE(m_process.waitForReadyRead(10000));
    const int port = m_process.readLine().trimmed().toInt();
    ASSERT_GT(port, 0);
    writeEnv("GATEWAY_MASTER_KEY=k\n");

    LabCopilotGateway gateway;
    gateway.base = QUrl(QStringLiteral("http://127.0.0.1:%1/v1").arg(port));
    gateway.envPath = envPath();
    gateway.chatDeadline = GetParam().deadline;
    m_service = std::make_unique<LabCopilotService>(gateway, [] { return moment; });
    LabCopilotService& copilot = *m_service;
    prepare(copilot);

    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    QSignalSpy ended(&copilot, &LabCopilotService::answerEnded);
    QElapsedTimer clock;
    clock.start();
    copilot.send(QStringLiteral("Is everything fine?"), labSnapshot());
    sinceTick.start();
    ticker.start(10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended.count() > 0; }, 20000));
    ticker.stop();

    EXPECT_EQ(answerText(copilot), QString::fromUtf8(GetParam().answer));
    EXPECT_EQ(copilot.gatewayStatus().state, GetParam().state);
    EXPECT_FALSE(copilot.isStreaming());
    EXPECT_TRUE(copilot.pendingActions().isEmpty());
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_LT(longestGap, 1000) << "the event loop stood still";
    // What the gateway could send: the stream's limit and the system's socket buffers at both ends. Beyond them the
    // connection held it back rather than the program piling the stream up.
    ASSERT_TRUE(m_process.canReadLine() || m_process.waitForReadyRead(10000));
    EXPECT_LT(m_process.readLine().trimmed().toLongLong(), gateway.streamLimit + (qint64(12) << 20));
}

INSTANTIATE_TEST_SUITE_P(
    Streams,
    FloodingGateway,
    ::testing::Values(FloodCase{"endlessContent", "endless", 300s, "Gateway answer too long: the stream was stopped.",
                                Status::State::reachable},
                      FloodCase{"endlessComments", "comments", 300s, "Gateway answer too long: the stream was stopped.",
                                Status::State::reachable},
                      FloodCase{"oneEndlessLine", "line", 300s, "Gateway answer too long: the stream was stopped.",
                                Status::State::reachable},
                      FloodCase{"neverSilentNeverDone", "drip", 1500ms, "Gateway unreachable: the request timed out.",
                                Status::State::unreachable}),
    [](const ::testing::TestParamInfo<FloodCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A gateway whose model list never ends and never falls silent: after the request it sends the head of a long answer
// and then one byte of it every 100 ms ("drip"), or an interim "102 Processing" answer every 300 ms ("processing").
// It notes when the client lets the connection go.
class DrippingModelList : public QObject {
public:
    explicit DrippingModelList(QByteArray mode)
        : m_mode(std::move(mode))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this] { m_clientLeft = true; });
            }
        });
        m_tick.setInterval(m_mode == "drip" ? 100 : 300);
        connect(&m_tick, &QTimer::timeout, this, [this] {
            if (m_client && m_client->state() == QAbstractSocket::ConnectedState)
                m_client->write(m_mode == "drip" ? QByteArray("[") : QByteArray("HTTP/1.1 102 Processing\r\n\r\n"));
        });
    }

    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/v1").arg(m_server.serverPort())); }
    bool answering() const { return m_client != nullptr; }
    bool clientLeft() const { return m_clientLeft; }

private:
    void answer(QTcpSocket* socket)
    {
        m_head += socket->readAll();
        if (m_client || !m_head.contains("\r\n\r\n"))
            return;
        m_client = socket;
        if (m_mode == "drip")
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000000\r\n\r\n");
        m_tick.start();
    }

    const QByteArray m_mode;
    QTcpServer m_server;
    QTimer m_tick;
    QByteArray m_head;
    QPointer<QTcpSocket> m_client;
    bool m_clientLeft = false;
};

class ModelListThatNeverEnds : public LabCopilotServiceTest, public ::testing::WithParamInterface<const char*> { };

// Neither a byte a second nor interim answers hold the model list past its deadline.
TEST_P(ModelListThatNeverEnds, EndsAtItsDeadline)
{
    writeEnv("GATEWAY_MASTER_KEY=k\n");
    DrippingModelList gateway(GetParam());
    LabCopilotGateway settings;
    settings.base = gateway.base();
    settings.envPath = envPath();
    settings.modelsSilence = 1000ms;
    settings.modelsDeadline = 1500ms;
    m_service = std::make_unique<LabCopilotService>(settings, [] { return moment; });
    QSignalSpy prepared(m_service.get(), &LabCopilotService::prepared);
    m_service->prepare();
    EXPECT_TRUE(QTest::qWaitFor([&] { return prepared.count() > 0; }, 6000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return gateway.clientLeft(); }, 2000));
    EXPECT_EQ(m_service->preferredModel(), defaultModel);
}

INSTANTIATE_TEST_SUITE_P(Gateways,
                         ModelListThatNeverEnds,
                         ::testing::Values("drip", "processing"),
                         [](const auto& info) { return std::string(info.param); });

// The service may go while a request of either kind is on its way; the request ends with it.
TEST_F(LabCopilotServiceTest, GoingWhileTheModelListIsReadEndsIt)
{
    writeEnv("GATEWAY_MASTER_KEY=k\n");
    DrippingModelList gateway("drip");
    LabCopilotGateway settings;
    settings.base = gateway.base();
    settings.envPath = envPath();
    m_service = std::make_unique<LabCopilotService>(settings, [] { return moment; });
    m_service->prepare();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gateway.answering(); }, 5000));
    QTest::qWait(250);
    m_service.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return gateway.clientLeft(); }, 2000));
}

TEST_F(LabCopilotServiceTest, GoingWhileAQuestionStreamsEndsIt)
{
    questionHeldAfterItsFirstPiece();
    m_service.reset();
    m_gateway.release();
    QTest::qWait(50);
}

} // namespace
