#include "triage/http/HttpExchange.h"

#include "support/LoopbackHttpServer.h"
#include "support/TriageTestSupport.h"
#include "triage/thread/TriageThread.h"

#include "Eventually.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;

namespace {

TEST(HttpExchange, StopsReadingABodyAtItsLimit)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.answerAlways({200, {}, QByteArray(1'000'000, 'x')});
    HttpRequest request;
    request.url = server.url();
    request.bodyLimit = 40'000;

    const HttpResult limited = waitForResult(sendHttp(request));
    request.bodyLimit = HttpRequest::defaultBodyLimit;
    const HttpResult whole = waitForResult(sendHttp(request));

    ASSERT_TRUE(limited.has_value() && whole.has_value());
    EXPECT_EQ(limited->body.size(), 40'000);
    EXPECT_TRUE(limited->truncated);
    EXPECT_EQ(whole->body.size(), 1'000'000);
    EXPECT_FALSE(whole->truncated);
}

TEST(HttpExchange, AnswersAnyStatusWithItsHeadersAndNeverFollowsARedirect)
{
    LoopbackHttpServer server;
    LoopbackHttpServer elsewhere;
    ASSERT_TRUE(server.isListening() && elsewhere.isListening());
    server.answerAlways({308, {{"Location", elsewhere.url().toEncoded()}, {"X-Kind", "moved"}}, "gone"});
    HttpRequest request;
    request.url = server.url();
    request.headers = {{"Authorization", "Bearer secret"}};

    const HttpResult result = waitForResult(sendHttp(request));

    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->status, 308);
    EXPECT_EQ(result->header("x-kind"), "moved");
    EXPECT_EQ(result->body, "gone");
    EXPECT_EQ(elsewhere.connections(), 0);
}

TEST(HttpExchange, ASilentServerTimesOut)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.answerAlways({200, {}, {}, 0, true});
    HttpRequest request;
    request.url = server.url();
    request.timeoutSeconds = 0.3;

    const HttpResult result = waitForResult(sendHttp(request));

    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), HttpTransportError::timedOut());
}

TEST(HttpExchange, ABodyIsReadUpToTheDefaultLimitWhenTheCallerNamesNone)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.answerAlways({200, {}, QByteArray(HttpRequest::defaultBodyLimit + (1 << 20), 'x')});
    HttpRequest request;
    request.url = server.url();

    const HttpResult result = waitForResult(sendHttp(request));

    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->body.size(), HttpRequest::defaultBodyLimit);
    EXPECT_TRUE(result->truncated);
}

TEST(HttpExchange, ABodyAsLongAsTheLimitIsWhole)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.answerAlways({200, {}, QByteArray(40'000, 'x')});
    HttpRequest request;
    request.url = server.url();
    request.bodyLimit = 40'000;

    const HttpResult result = waitForResult(sendHttp(request));

    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->body.size(), 40'000);
    EXPECT_FALSE(result->truncated);
}

// A byte every 0.2 s never leaves the connection silent for the whole second the request has, and the answer would
// take half a minute.
TEST(HttpExchange, ATricklingServerTimesOutAfterTheWholeLimit)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.answerAlways({200, {}, QByteArray(80, 'x'), 0, false, 0.2});
    HttpRequest request;
    request.url = server.url();
    request.timeoutSeconds = 1;

    const HttpResult result = waitForResult(sendHttp(request));

    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), HttpTransportError::timedOut());
}

// A peer that answers without end must not make the program hold more than the limit, whatever framing it gives the
// body and over TLS too: the exchange ends with the first `bodyLimit` bytes, and the server could send no more than
// the system's socket buffers at both ends take beyond them (they may grow to some megabytes).
struct EndlessCase {
    const char* name;
    EndlessBody body;
    LoopbackHttpServer::Transport transport;
};

class EndlessAnswer : public ::testing::TestWithParam<EndlessCase> { };

TEST_P(EndlessAnswer, IsCutAtItsLimitWithoutPilingUp)
{
    const TrustStandInCertificate trust;
    LoopbackHttpServer server(GetParam().transport);
    ASSERT_TRUE(server.isListening());
    server.answerAlways({.status = 200, .endless = GetParam().body});
    HttpRequest request;
    request.url = server.url();
    request.timeoutSeconds = 20;

    QFuture<HttpResult> answer = sendHttp(request);
    // The triage thread, busy with other work for a moment, reads nothing meanwhile; nor may anything else.
    onTriageThread([] { QThread::msleep(300); });
    const HttpResult result = waitForResult(std::move(answer));

    ASSERT_TRUE(result.has_value()) << description(result.error()).toStdString();
    EXPECT_TRUE(result->truncated);
    EXPECT_EQ(result->body, QByteArray(request.bodyLimit, 'x'));
    ASSERT_TRUE(eventually([&] { return server.endlessAnswersRunning() == 0; }, std::chrono::seconds(10)));
    EXPECT_LT(server.bytesSent(), request.bodyLimit + (qint64(8) << 20));
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    EndlessAnswer,
    ::testing::Values(EndlessCase{"Chunked", EndlessBody::chunked, LoopbackHttpServer::Transport::plain},
                      EndlessCase{"Unframed", EndlessBody::unframed, LoopbackHttpServer::Transport::plain},
                      EndlessCase{"HugeLength", EndlessBody::hugeLength, LoopbackHttpServer::Transport::plain},
                      EndlessCase{"ChunkedOverTLS", EndlessBody::chunked,
                                  LoopbackHttpServer::Transport::selfSignedTLS}),
    [](const ::testing::TestParamInfo<EndlessCase>& info) { return std::string(info.param.name); });

} // namespace
