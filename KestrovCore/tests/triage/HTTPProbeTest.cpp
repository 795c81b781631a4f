#include "triage/enrich/HTTPProbe.h"

#include "support/LoopbackHttpServer.h"
#include "support/TriageTestSupport.h"
#include "triage/enrich/ReverseDNS.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;

namespace {

struct TitleCase {
    const char* name;
    QString page;
    std::optional<QString> title;
};

class HTTPProbeTitle : public ::testing::TestWithParam<TitleCase> { };

TEST_P(HTTPProbeTitle, ReadsTheFirstTitleElement)
{
    EXPECT_EQ(HTTPProbe::extractTitle(GetParam().page), GetParam().title) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    HTTPProbeTitle,
    ::testing::Values(
        TitleCase{"line breaks inside become spaces, the ends are trimmed",
                  u"<html><title>\n  Router  Login\r\n</title>"_qs, u"Router  Login"_qs},
        TitleCase{"tags in capitals", u"<TITLE>Admin</TITLE>"_qs, u"Admin"_qs},
        TitleCase{"attributes on the tag", u"<title lang=\"en\">Dashboard</title>"_qs, u"Dashboard"_qs},
        TitleCase{"only spaces", u"<title>   </title>"_qs, std::nullopt},
        TitleCase{"no closing tag", u"<title>Half"_qs, std::nullopt},
        TitleCase{"no end of the opening tag", u"<title"_qs, std::nullopt},
        TitleCase{"no title", u"<html><body>hi</body></html>"_qs, std::nullopt},
        TitleCase{"the first of two", u"<title>One</title><title>Two</title>"_qs, u"One"_qs},
        TitleCase{"entities and markup stay", u"<title>A &amp; <b>B</b></title>"_qs, u"A &amp; <b>B</b>"_qs},
        TitleCase{"cut to 120 characters", u"<title>"_qs + QString(130, u'x') + u"</title>"_qs, QString(120, u'x')},
        TitleCase{"120 characters counted as a reader counts them",
                  u"<title>"_qs + QString(119, u'x') + u"e\u0301tail</title>"_qs, QString(119, u'x') + u"e\u0301"_qs}));

TEST(HTTPProbePage, ACharacterCutByTheByteLimitIsDroppedButABadByteSpoilsTheText)
{
    const QByteArray euro = "\xe2\x82\xac";
    EXPECT_EQ(HTTPProbe::pageText("<title>T</title>" + euro.first(2), true), u"<title>T</title>"_qs);
    EXPECT_EQ(HTTPProbe::pageText("<title>T</title>" + euro, true), u"<title>T</title>\u20ac"_qs);
    EXPECT_EQ(HTTPProbe::pageText("<title>T</title>" + euro.first(2), false), std::nullopt)
        << "a whole page that ends in half a character is not UTF-8";
    EXPECT_EQ(HTTPProbe::pageText("<title>T\xff</title>abc", true), std::nullopt);
}

// Stand-ins for the two schemes of one address, on ports of their own.
class HTTPProbeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(https.isListening() && http.isListening()); }

    HTTPProbe probe()
    {
        return waitForResult(HTTPProbe::run(QStringLiteral("127.0.0.1"), {https.port(), http.port()}));
    }

    LoopbackHttpServer https{LoopbackHttpServer::Transport::selfSignedTLS};
    LoopbackHttpServer http;
};

TEST_F(HTTPProbeTest, AnUntrustedCertificateFailsAndPlainHTTPAnswers)
{
    https.answerAlways({200, {}, "<title>secure</title>"});
    http.answerAlways({200, {{"Server", "nginx/1.24"}}, "<html><title>Plain</title></html>"});

    EXPECT_EQ(probe(), (HTTPProbe{u"Plain"_qs, u"nginx/1.24"_qs, 200, false}));
    EXPECT_GE(https.connections(), 1);
    EXPECT_TRUE(https.requests().isEmpty()) << "no request goes over a connection whose certificate failed";
    ASSERT_EQ(http.requests().size(), 1);
    EXPECT_EQ(http.requests()[0].method, "GET");
    EXPECT_EQ(http.requests()[0].target, "/");
    EXPECT_EQ(http.requests()[0].header("User-Agent"), "ORIV-Danth/1.0");
}

TEST_F(HTTPProbeTest, AnHTTPSAnswerOfAnyStatusEndsTheProbe)
{
    const TrustStandInCertificate trusted;
    https.answerAlways({404, {{"Server", "lighttpd"}}, "<title>Not here</title>"});

    EXPECT_EQ(probe(), (HTTPProbe{u"Not here"_qs, u"lighttpd"_qs, 404, true}));
    EXPECT_EQ(http.connections(), 0);
}

TEST_F(HTTPProbeTest, ARedirectIsTheAnswerAndIsNotFollowed)
{
    LoopbackHttpServer target;
    ASSERT_TRUE(target.isListening());
    const QByteArray elsewhere = target.url().toEncoded();
    http.answerAlways({301, {{"Location", elsewhere}}, {}});

    const HTTPProbe result = probe();

    EXPECT_EQ(result.status, 301);
    EXPECT_FALSE(result.isHTTPS);
    EXPECT_EQ(target.connections(), 0);
}

TEST_F(HTTPProbeTest, AHugePageIsReadOnlyToTheLimit)
{
    http.answerAlways({200, {}, "<title>Big</title>" + QByteArray(1'000'000, 'x')});
    EXPECT_EQ(probe().title, u"Big"_qs);
}

TEST_F(HTTPProbeTest, ATitleBeyondTheFirst40000BytesIsNotFound)
{
    http.answerAlways({200, {}, QByteArray(40'000, ' ') + "<title>Late</title>"});
    const HTTPProbe result = probe();
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.title, std::nullopt);
}

TEST_F(HTTPProbeTest, AMultiByteCharacterCutAtTheLimitKeepsTheTitle)
{
    // 39 999 bytes, then a three-byte character across the limit.
    QByteArray page = "<title>Kept</title>";
    page += QByteArray(39'999 - page.size(), 'x') + "\xe2\x82\xac" + QByteArray(100, 'y');
    http.answerAlways({200, {}, page});
    EXPECT_EQ(probe().title, u"Kept"_qs);
}

TEST_F(HTTPProbeTest, NoAnswerOnEitherSchemeGivesTheEmptyProbe)
{
    const quint16 closed = closedLoopbackPort();
    EXPECT_EQ(waitForResult(HTTPProbe::run(QStringLiteral("127.0.0.1"), {closed, closed})), HTTPProbe{});
}

TEST(ReverseDNS, NamesLoopbackFromTheHostsFileAndNeverLooksUpAName)
{
    const auto name = waitForResult(reverseDNS(QStringLiteral("127.0.0.1")));
    ASSERT_TRUE(name.has_value()) << "127.0.0.1 has a name in /etc/hosts";
    EXPECT_NE(*name, u"127.0.0.1");
    EXPECT_EQ(waitForResult(reverseDNS(QStringLiteral("localhost"))), std::nullopt);
}

} // namespace
