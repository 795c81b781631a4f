#include "triage/http/HttpExchange.h"

#include "support/LoopbackHttpServer.h"
#include "support/TriageTestSupport.h"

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

} // namespace
