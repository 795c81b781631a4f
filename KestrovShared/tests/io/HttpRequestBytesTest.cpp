#include "io/HttpRequestBytes.h"

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

using Headers = QList<std::pair<QByteArray, QByteArray>>;

TEST(HttpRequestBytes, FramesTheRequestItselfWhateverTheCallerNames)
{
    const std::optional<QByteArray> post
        = httpRequestBytes("POST", QUrl(QStringLiteral("https://api.example.org/v1/chat?x=a%20b")),
                           {{"Authorization", "Bearer k"},
                            {"content-length", "999"},
                            {"Connection", "keep-alive"},
                            {"Transfer-Encoding", "chunked"},
                            {"Host", "elsewhere"}},
                           "{}");
    EXPECT_EQ(post,
              QByteArray("POST /v1/chat?x=a%20b HTTP/1.1\r\nHost: api.example.org\r\nAuthorization: Bearer k\r\n"
                         "Content-Length: 2\r\nConnection: close\r\n\r\n{}"));

    const std::optional<QByteArray> get = httpRequestBytes("GET", QUrl(QStringLiteral("http://[::1]:8080")), {}, {});
    EXPECT_EQ(get, QByteArray("GET / HTTP/1.1\r\nHost: [::1]:8080\r\nConnection: close\r\n\r\n"));

    // A POST without a body still says so.
    EXPECT_TRUE(httpRequestBytes("POST", QUrl(QStringLiteral("http://127.0.0.1:80/")), {}, {})
                    ->contains("\r\nContent-Length: 0\r\n"));
}

TEST(HttpRequestBytes, RefusesWhatWouldBreakTheFraming)
{
    const QUrl url(QStringLiteral("http://127.0.0.1/"));
    const Headers refused[] = {
        {{"X-A", "1\r\nX-Injected: 2"}}, {{"X-A", QByteArray("1\0", 2)}}, {{"X A", "1"}}, {{"X:A", "1"}}, {{"", "1"}},
    };
    for (const Headers& headers : refused)
        EXPECT_FALSE(httpRequestBytes("GET", url, headers, {})) << headers.first().first.toStdString();
    EXPECT_FALSE(httpRequestBytes("GET /x", url, {}, {}));
    EXPECT_FALSE(httpRequestBytes("GET\r\n", url, {}, {}));
}

TEST(HttpRequestBytes, OnlyHttpAndHttpsAddressesWithAHost)
{
    EXPECT_TRUE(isHttpAddress(QUrl(QStringLiteral("HTTPS://host/"))));
    EXPECT_TRUE(isHttpsAddress(QUrl(QStringLiteral("HTTPS://host/"))));
    EXPECT_TRUE(isHttpAddress(QUrl(QStringLiteral("http://127.0.0.1:1/"))));
    EXPECT_FALSE(isHttpAddress(QUrl(QStringLiteral("ftp://host/"))));
    EXPECT_FALSE(isHttpAddress(QUrl(QStringLiteral("http:///path"))));
    EXPECT_FALSE(isHttpAddress(QUrl(QStringLiteral("file:///etc/passwd"))));
}

} // namespace
