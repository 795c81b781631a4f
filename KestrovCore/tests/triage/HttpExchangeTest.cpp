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
    request.bodyLimit.reset();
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

} // namespace
