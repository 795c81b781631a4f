// The port classifier client against a loopback stand-in for sondrel: the one request it sends, how
// each answer becomes a map or an error, the time bound, and where the endpoint comes from.
#include "QtPrinting.h"

#include "ScopedEnvironmentVariable.h"
#include "classify/PortClassifierClient.h"
#include "support/LoopbackHttpServer.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>

#include <ostream>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace std::chrono_literals;
using kestrov::test::LoopbackHttpServer;
using kestrov::test::ScopedEnvironmentVariable;
using Client = PortClassifierClient;
using Kind = PortClassifierClient::ClassifyError::Kind;

namespace kestrov {
inline std::ostream& operator<<(std::ostream& out, const PortClassifierClient::ClassifyError& error)
{
    return out << description(error).toStdString();
}
} // namespace kestrov

namespace {

const QByteArray oneClassification
    = R"({"classifications": [{"port": 8000, "kind": "inference", "label": "vLLM server", "confidence": "high",
          "reasoning": "python -m vllm"}], "backend": "claude"})";

DiscoveredService port(qint64 number, const QString& proc = {})
{
    DiscoveredService service;
    service.port = number;
    service.proc = proc;
    return service;
}

Client::Outcome classify(const QByteArray& response, const QList<DiscoveredService>& ports = {port(8000)})
{
    LoopbackHttpServer server({response});
    return Client(server.url(QStringLiteral("/api/classify-ports"))).classify(ports).result();
}

TEST(PortClassifierClient, SendsOneCompactRequestWithOnlyThePortsPresentKeys)
{
    LoopbackHttpServer server({LoopbackHttpServer::response(200, R"({"classifications": []})")});
    const Client client(server.url(QStringLiteral("/api/classify-ports")));

    DiscoveredService full = port(8000, QStringLiteral("python"));
    full.pid = 4711;
    full.kind = QStringLiteral("vllm");
    full.command = QStringLiteral("python -m vllm.entrypoints");
    full.user = QStringLiteral("nerith");
    full.probe = QStringLiteral("HTTP 200\nServer: uvicorn");
    DiscoveredService bare = port(22);
    bare.pid = 1;

    EXPECT_EQ(client.classify({}).result(), Client::Outcome(Client::Classifications()));
    EXPECT_EQ(client.classify({full, bare}).result(), Client::Outcome(Client::Classifications()));
    const QList<QByteArray> bodies = server.bodies();
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(bodies[0], R"({"ports":[]})");
    EXPECT_FALSE(bodies[1].contains('\n'));
    EXPECT_EQ(QJsonDocument::fromJson(bodies[1]).object(),
              QJsonDocument::fromJson(R"({"ports": [
                  {"port": 8000, "proc": "python", "command": "python -m vllm.entrypoints", "user": "nerith",
                   "probe": "HTTP 200\nServer: uvicorn"},
                  {"port": 22}]})")
                  .object());
}

struct StatusCase {
    int status;
    bool accepted;
};

std::ostream& operator<<(std::ostream& out, const StatusCase& c)
{
    return out << c.status;
}

class PortClassifierStatus : public ::testing::TestWithParam<StatusCase> { };

TEST_P(PortClassifierStatus, OnlyTwoHundredToTwoNinetyNineIsAnAnswer)
{
    const Client::Outcome outcome = classify(LoopbackHttpServer::response(GetParam().status, oneClassification));
    if (GetParam().accepted) {
        ASSERT_TRUE(outcome.has_value()) << outcome.error();
        EXPECT_EQ(outcome->keys(), QList<qint64>{8000});
        EXPECT_EQ(outcome->value(8000),
                  (Client::Classification{8000, "inference", "vLLM server", "high", "python -m vllm"}));
    } else {
        ASSERT_FALSE(outcome.has_value());
        EXPECT_EQ(outcome.error().kind, Kind::httpError);
        EXPECT_EQ(outcome.error().status, GetParam().status);
        // An informational status has no body by HTTP's rules, so Qt reads none.
        if (GetParam().status >= 200) {
            EXPECT_EQ(outcome.error().body, QString::fromUtf8(oneClassification));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Statuses,
                         PortClassifierStatus,
                         ::testing::Values(StatusCase{199, false},
                                           StatusCase{200, true},
                                           StatusCase{299, true},
                                           StatusCase{300, false},
                                           StatusCase{302, false},
                                           StatusCase{500, false}));

TEST(PortClassifierClient, AFailingStatusKeepsItsWholeBodyAndShowsTheFirstTwoHundredCharacters)
{
    const QByteArray body = QByteArray(990, 'x') + "0123456789";
    const Client::Outcome outcome = classify(LoopbackHttpServer::response(503, body));
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error().body.size(), 1000);
    EXPECT_EQ(description(outcome.error()), QStringLiteral("HTTP 503: ") + QString(200, u'x'));
}

TEST(PortClassifierClient, AnAnswerThatDoesNotDecodeStrictlyFails)
{
    const QByteArray cases[] = {
        R"({"backend": "claude"})",
        R"({"classifications": [{"port": 8000, "kind": "k", "label": "l", "confidence": "high"}]})",
        R"({"classifications": [{"port": "8000", "kind": "k", "label": "l", "confidence": "high", "reasoning": "r"}]})",
        R"({"classifications": [{"port": 80.5, "kind": "k", "label": "l", "confidence": "high", "reasoning": "r"}]})",
        R"([])",
        "not json",
    };
    for (const QByteArray& body : cases) {
        const Client::Outcome outcome = Client::readAnswer(body);
        ASSERT_FALSE(outcome.has_value()) << body.toStdString();
        EXPECT_EQ(outcome.error().kind, Kind::decodeFailed) << body.toStdString();
        EXPECT_TRUE(description(outcome.error()).startsWith(u"decode failed: ")) << outcome.error();
    }
    const Client::Outcome served = classify(LoopbackHttpServer::response(200, cases[0]));
    ASSERT_FALSE(served.has_value());
    EXPECT_EQ(served.error().kind, Kind::decodeFailed);
}

TEST(PortClassifierClient, AnEmptyListWithAnErrorIsUnparseableAIOutput)
{
    const Client::Outcome outcome
        = classify(LoopbackHttpServer::response(200, R"({"classifications": [], "error": "model returned prose"})"));
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error().kind, Kind::aiOutputUnparseable);
    EXPECT_EQ(outcome.error().rawPreview, QString());
    EXPECT_EQ(description(outcome.error()),
              QStringLiteral("Couldn't classify ports \u2014 model returned prose. Try Identify again in a moment."));

    const Client::Outcome withPreview
        = Client::readAnswer(R"({"classifications": [], "error": "bad", "raw_preview": "Sure! Here are the ports"})");
    ASSERT_FALSE(withPreview.has_value());
    EXPECT_EQ(withPreview.error().rawPreview, u"Sure! Here are the ports");
    EXPECT_FALSE(description(withPreview.error()).contains(u"Sure!"));
}

TEST(PortClassifierClient, AListBesideAnErrorIsTheAnswerAndALaterEntryWins)
{
    const Client::Outcome outcome = Client::readAnswer(R"({"classifications": [
        {"port": 22, "kind": "ssh", "label": "sshd", "confidence": "high", "reasoning": "first"},
        {"port": 8000, "kind": "inference", "label": "vLLM", "confidence": "low", "reasoning": "r"},
        {"port": 22, "kind": "ssh", "label": "OpenSSH", "confidence": "Medium", "reasoning": "second"}],
        "error": "one port skipped"})");
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(outcome->keys(), (QList<qint64>{22, 8000}));
    EXPECT_EQ(outcome->value(22), (Client::Classification{22, "ssh", "OpenSSH", "Medium", "second"}));
    EXPECT_EQ(Client::readAnswer(R"({"classifications": []})"), Client::Outcome(Client::Classifications()));
}

TEST(PortClassifierClient, ALoopbackEndpointIsReachedPastAConfiguredProxy)
{
    // A proxy that refuses everything: a request sent through it would fail.
    const QUrl refusing = LoopbackHttpServer::refusingURL();
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), static_cast<quint16>(refusing.port())));
    const Client::Outcome outcome = classify(LoopbackHttpServer::response(200, oneClassification));
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(outcome->keys(), QList<qint64>{8000});
}

TEST(PortClassifierClient, NoAnswerIsUnreachableNamingTheEndpoint)
{
    const QUrl refusing = LoopbackHttpServer::refusingURL();
    const Client::Outcome outcome = Client(refusing).classify({port(8000)}).result();
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error().kind, Kind::sondrelUnreachable);
    EXPECT_EQ(description(outcome.error()),
              QStringLiteral("sondrel not reachable at ") + refusing.toString()
                  + QStringLiteral(" \u2014 is the LaunchAgent running?"));
}

TEST(PortClassifierClient, ASilentServerEndsTheCallWithinTheBound)
{
    LoopbackHttpServer server({LoopbackHttpServer::response(200), 0ms, true});
    const Client client(server.url(QStringLiteral("/api/classify-ports")), {300ms, 600ms});
    QElapsedTimer timer;
    timer.start();
    const Client::Outcome outcome = client.classify({port(8000)}).result();
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_GE(timer.elapsed(), 250);
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error().kind, Kind::sondrelUnreachable);
    EXPECT_EQ(server.requests(), 1);
}

// A sondrel that never stops answering: the call ends at the body's limit, and the connection held the rest back
// instead of the client piling it up (the system's socket buffers at both ends are all that goes beyond).
TEST(PortClassifierClient, AnEndlessAnswerEndsAtItsLimitWithoutPilingUp)
{
    LoopbackHttpServer server({"HTTP/1.1 200 X\r\nContent-Type: application/json\r\n\r\n{", 0ms, false, true});
    const Client::Outcome outcome
        = Client(server.url(QStringLiteral("/api/classify-ports"))).classify({port(8000)}).result();
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error().kind, Kind::decodeFailed);
    EXPECT_EQ(outcome.error().detail, QStringLiteral("the answer is longer than 16 MiB"));
    EXPECT_LT(server.bytesSent(), (qint64(16) << 20) + (qint64(12) << 20));
}

// ---- the endpoint ----

struct EndpointCase {
    const char* name;
    std::optional<QByteArray> variable;
    std::optional<QUrl> argument;
    QString expected;
    bool refusedWithoutSending;
};

std::ostream& operator<<(std::ostream& out, const EndpointCase& c)
{
    return out << c.name;
}

class PortClassifierEndpoint : public ::testing::TestWithParam<EndpointCase> { };

TEST_P(PortClassifierEndpoint, ComesFromTheArgumentThenTheVariableThenTheDefault)
{
    const ScopedEnvironmentVariable variable("SONDREL_URL", GetParam().variable);
    const Client client(GetParam().argument);
    EXPECT_EQ(client.endpoint().toString(), GetParam().expected);
    if (!GetParam().refusedWithoutSending)
        return;
    // Answered before anything could be sent.
    const QFuture<Client::Outcome> call = client.classify({port(8000)});
    ASSERT_TRUE(call.isFinished());
    ASSERT_FALSE(call.result().has_value());
    EXPECT_EQ(description(call.result().error()),
              QStringLiteral("sondrel not reachable at ") + GetParam().expected
                  + QStringLiteral(" \u2014 is the LaunchAgent running?"));
}

INSTANTIATE_TEST_SUITE_P(
    Sources,
    PortClassifierEndpoint,
    ::testing::Values(
        EndpointCase{"ArgumentOverVariable", "http://127.0.0.1:9000", QUrl("http://127.0.0.1:7000/x"),
                     "http://127.0.0.1:7000/x", false},
        EndpointCase{"VariableTrimmed", " http://127.0.0.1:9000\t\n", std::nullopt,
                     "http://127.0.0.1:9000/api/classify-ports", false},
        EndpointCase{"TrailingSlashDoubled", "http://127.0.0.1:9000/", std::nullopt,
                     "http://127.0.0.1:9000//api/classify-ports", false},
        EndpointCase{"NoVariable", std::nullopt, std::nullopt, "http://127.0.0.1:8767/api/classify-ports", false},
        EndpointCase{"BlankVariableStillDecides", "  \n", std::nullopt, "/api/classify-ports", true},
        EndpointCase{"UnparseableVariable", "http://[::1", std::nullopt, "http://127.0.0.1:8767/api/classify-ports",
                     false},
        EndpointCase{"FileAddressIsNeverRead", "file:///etc", std::nullopt, "file:///etc/api/classify-ports", true},
        EndpointCase{"OtherSchemeArgument", std::nullopt, QUrl("ftp://127.0.0.1/x"), "ftp://127.0.0.1/x", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A service that writes megabytes into each text of its answer: every text arrives cut to the limit, and one
// at the limit arrives whole.
TEST(PortClassifierClient, EachTextOfAnAnswerIsCutToTheLimit)
{
    const QByteArray huge(3 << 20, 'x'); // five of them stay within the 16 MiB an answer may take
    const QByteArray atLimit(Client::textLimit, 'y');
    const QByteArray body = R"({"classifications": [{"port": 8000, "kind": ")" + huge + R"(", "label": ")" + huge
        + R"(", "confidence": ")" + huge + R"(", "reasoning": ")" + huge + R"("}, {"port": 8001, "kind": "k",
        "label": "l", "confidence": "high", "reasoning": ")"
        + atLimit + R"("}], "backend": ")" + huge + R"("})";
    const Client::Outcome outcome = classify(LoopbackHttpServer::response(200, body));
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    const QString cut(Client::textLimit, u'x');
    const Client::Classification& first = outcome->value(8000);
    EXPECT_EQ(first.kind, cut);
    EXPECT_EQ(first.label, cut);
    EXPECT_EQ(first.confidence, cut);
    EXPECT_EQ(first.reasoning, cut);
    EXPECT_EQ(outcome->value(8001).reasoning, QString::fromLatin1(atLimit));

    const Client::Outcome failed = Client::readAnswer(R"({"classifications": [], "error": ")" + huge
                                                      + R"(", "raw_preview": ")" + huge + R"("})");
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().message, cut);
    EXPECT_EQ(failed.error().rawPreview, cut);
}

} // namespace
