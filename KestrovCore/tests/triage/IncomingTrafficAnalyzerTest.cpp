#include "triage/analyzer/IncomingTrafficAnalyzer.h"

#include "ScopedEnvironmentVariable.h"
#include "TestFiles.h"
#include "support/LoopbackHttpServer.h"
#include "support/TriageTestSupport.h"
#include "triage/analyzer/TrafficPrompt.h"
#include "triage/chat/AnthropicClient.h"
#include "triage/enrich/ConnectionEnricher.h"
#include "triage/enrich/ReverseDNS.h"
#include "triage/geo/IPGeoResolver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;

namespace {

const QString loopback = QStringLiteral("127.0.0.1");

const QString modelReply
    = QStringLiteral("VERDICT:\n"
                     "• Lab-internal web host\n"
                     "• Traffic looks routine\n"
                     "• Answers with a login page\n"
                     "ACTIONS:\n"
                     "1. `sudo ss -tnp | grep 127.0.0.1` — attribute the PID\n"
                     "2. `sudo nft add rule inet filter input ip saddr 127.0.0.1 drop` — contain it");

// Stand-ins for every service the analyzer reaches, each on 127.0.0.1, and clients pointed at them
// that admit 127.0.0.1 only.
class IncomingTrafficAnalyzerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid() && data.isValid());
        ASSERT_TRUE(chatService.isListening() && batchService.isListening() && singleService.isListening()
                    && https.isListening() && http.isListening() && openPort.listen(QHostAddress::LocalHost, 0));
        const QJsonObject choice{{QStringLiteral("message"),
                                  QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                              {QStringLiteral("content"), modelReply}}}};
        chatService.answerAlways({200, {}, jsonBytes(QJsonObject{{QStringLiteral("choices"), QJsonArray{choice}}})});
        batchService.answerAlways({200,
                                   {},
                                   R"([{"status":"success","query":"127.0.0.1","lat":52.37,"lon":4.89,)"
                                   R"("country":"Netherlands","countryCode":"NL","isp":"AS64500 Example"}])"});
        http.answerAlways({200, {{"Server", "stand-in/1.0"}}, "<title>Lab Login</title>"});
    }

    IncomingTrafficAnalyzer analyzer(AddressPolicy policy, const std::optional<QString>& key = u"sk-test"_qs)
    {
        chat = std::make_unique<AnthropicClient>(chatService.url(QStringLiteral("/api/v1/chat/completions")),
                                                 OpenRouterKeySources{nullptr, [key] { return key; }}, clock.clock());
        return IncomingTrafficAnalyzer({std::move(policy), &enricher, &geo, chat.get(),
                                        QList<int>{openPort.serverPort(), closedPort}, clock.clock()});
    }

    int trafficSeen() const
    {
        return chatService.connections() + batchService.connections() + singleService.connections()
            + https.connections() + http.connections();
    }

    const TemporaryHome home;
    const ScopedEnvironmentVariable environmentKey{"OPENROUTER_API_KEY", std::nullopt};
    QTemporaryDir data;
    const ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", data.path().toLocal8Bit()};
    SettableClock clock;
    LoopbackHttpServer chatService;
    LoopbackHttpServer batchService;
    LoopbackHttpServer singleService;
    LoopbackHttpServer https{LoopbackHttpServer::Transport::selfSignedTLS};
    LoopbackHttpServer http;
    QTcpServer openPort;
    const int closedPort = closedLoopbackPort();
    const HTTPProbe::Ports webPorts{https.port(), http.port()};
    ConnectionEnricher enricher{loopbackPolicy(), reverseDNS,
                                [ports = webPorts](const QString& ip) { return HTTPProbe::run(ip, ports); },
                                clock.clock()};
    IPGeoResolver geo{loopbackPolicy(), GeoEndpoints{batchService.url(QStringLiteral("/batch")), singleService.url({})},
                      clock.clock()};
    std::unique_ptr<AnthropicClient> chat;
};

TEST_F(IncomingTrafficAnalyzerTest, GathersTheEvidenceAsksTheModelAndReadsItsReply)
{
    const VerdictResult verdict = waitForResult(analyzer(loopbackPolicy()).analyze(loopback));

    ASSERT_TRUE(verdict.has_value()) << description(verdict.error()).toStdString();
    const IncomingTrafficEvidence& evidence = verdict->evidence;
    EXPECT_EQ(evidence.ip, loopback);
    EXPECT_TRUE(evidence.hostname.has_value()) << "127.0.0.1 has a name in /etc/hosts";
    EXPECT_EQ(evidence.countryName, u"Netherlands"_qs);
    EXPECT_EQ(evidence.asnLabel, u"AS64500 Example"_qs);
    EXPECT_EQ(evidence.pageTitle, u"Lab Login"_qs);
    EXPECT_EQ(evidence.server, u"stand-in/1.0"_qs);
    EXPECT_EQ(evidence.httpStatus, 200);
    EXPECT_FALSE(evidence.isHTTPS) << "the self-signed stand-in is not trusted";
    EXPECT_EQ(evidence.openPorts, QList<int>{openPort.serverPort()});
    EXPECT_EQ(evidence.collectedAt, clock.now());
    EXPECT_EQ(verdict->summary, u"• Lab-internal web host\n• Traffic looks routine\n• Answers with a login page"_qs);
    EXPECT_EQ(verdict->actions,
              (QList<SuggestedAction>{
                  {u"sudo ss -tnp | grep 127.0.0.1"_qs, u"attribute the PID"_qs},
                  {u"sudo nft add rule inet filter input ip saddr 127.0.0.1 drop"_qs, u"contain it"_qs}}));
    EXPECT_EQ(verdict->model, u"anthropic/claude-3.5-sonnet"_qs);

    const QList<RecordedRequest> asked = chatService.requests();
    ASSERT_EQ(asked.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(asked[0].body).object();
    EXPECT_EQ(body.value(u"model"_qs), u"anthropic/claude-3.5-sonnet"_qs);
    EXPECT_EQ(body.value(u"max_tokens"_qs), 600);
    const QJsonArray messages = body.value(u"messages"_qs).toArray();
    EXPECT_EQ(messages.at(0)[u"content"_qs], TrafficPrompt::systemPrompt());
    EXPECT_EQ(messages.at(1)[u"content"_qs], TrafficPrompt::buildPrompt(evidence));
}

TEST_F(IncomingTrafficAnalyzerTest, AChatFailureEndsTheAnalysisWithThatFailure)
{
    const VerdictResult verdict = waitForResult(analyzer(loopbackPolicy(), std::nullopt).analyze(loopback));

    ASSERT_FALSE(verdict.has_value());
    EXPECT_EQ(verdict.error(), AnalysisFailure(InsightFailure(InsightError::missingAPIKey())));
    EXPECT_EQ(chatService.connections(), 0);
}

TEST_F(IncomingTrafficAnalyzerTest, AnAddressThatIsNotPublicIsRefusedWithoutAnyTraffic)
{
    // The clients underneath admit 127.0.0.1; the analyzer's own policy must stop it first.
    const IncomingTrafficAnalyzer refusing = analyzer(TriageAddress::publicIPv4Policy());
    for (const QString& ip : {u"10.0.0.5"_qs, u"::1"_qs, u"1.2.3.4.example"_qs, u"127.0.0.1"_qs, u"169.254.1.1"_qs,
                              u"192.0.2.44"_qs, u"198.18.0.1"_qs, u"198.51.100.23"_qs, u"203.0.113.9"_qs,
                              u"192.0.0.9"_qs, u"2001:db8::7"_qs, u"fd12::1"_qs, u"fe80::1"_qs}) {
        const VerdictResult verdict = waitForResult(refusing.analyze(ip));
        ASSERT_FALSE(verdict.has_value()) << ip.toStdString();
        EXPECT_EQ(verdict.error(), AnalysisFailure(AnalyzerError::notAPublicIP)) << ip.toStdString();
        EXPECT_EQ(description(verdict.error()), u"Refusing to probe a private/link-local IP."_qs);
    }
    EXPECT_EQ(trafficSeen(), 0);
}

TEST(IncomingTrafficVerdictJson, NestsTheEvidenceAndTheActions)
{
    IncomingTrafficEvidence evidence;
    evidence.ip = u"203.0.113.9"_qs;
    evidence.httpStatus = 404;
    evidence.openPorts = {22};
    evidence.collectedAt = QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
    const IncomingTrafficVerdict verdict{evidence, u"• scanner"_qs, {{u"ss -tn"_qs, u""_qs}}, u"m"_qs};

    const QJsonObject json = verdict.toJson();

    EXPECT_EQ(json.value(u"evidence"_qs).toObject().keys(),
              (QStringList{u"collectedAt"_qs, u"httpStatus"_qs, u"ip"_qs, u"isHTTPS"_qs, u"openPorts"_qs}));
    EXPECT_EQ(IncomingTrafficVerdict::fromJson(json), verdict);
    QJsonObject withoutActions = json;
    withoutActions.remove(u"actions"_qs);
    EXPECT_EQ(IncomingTrafficVerdict::fromJson(withoutActions), std::nullopt);
}

} // namespace
