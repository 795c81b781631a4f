#include "concurrent/ReadyFuture.h"
#include "support/LoopbackPageServer.h"
#include "support/UrlOpenRecorder.h"
#include "views/WebPagePlaceholderView.h"
#include "views/WebPagePreview.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;

namespace {

using Kind = WebPageLoadState::Kind;

const QByteArray eleven = "<html><body><p>It works!!!</p></body></html>";

// The stand-ins of these tests listen on this machine, which the shipped policy never fetches from.
AddressPolicy onLoopback()
{
    return [](QStringView address) { return address == u"127.0.0.1" || address == u"::1"; };
}

// For a scripted fetch, which sends nothing anywhere.
AddressPolicy anyAddress()
{
    return [](QStringView) { return true; };
}

// Waits until the preview's probe has ended (or `limitMs` passed) and says where it stands.
Kind settle(const WebPagePreview& preview, int limitMs = 3000)
{
    static_cast<void>(QTest::qWaitFor([&] { return preview.loadState().kind != Kind::loading; }, limitMs));
    return preview.loadState().kind;
}

QString placeholderTitle(const WebPagePreview& preview)
{
    return preview.findChild<QLabel*>(QStringLiteral("webPagePlaceholderTitle"))->text();
}

QString placeholderBody(const WebPagePreview& preview)
{
    return preview.findChild<QLabel*>(QStringLiteral("webPagePlaceholderBody"))->text();
}

const QPushButton& link(const WebPagePreview& preview)
{
    return *preview.findChild<QPushButton*>(QStringLiteral("webPageOpenInBrowser"));
}

bool showsPlaceholder(const WebPagePreview& preview)
{
    return preview.findChild<WebPagePlaceholderView*>(QStringLiteral("webPagePlaceholder"))->isVisibleTo(&preview);
}

TEST(UiWebPagePreview, EmptyBodyShowsEmptyResponseWithTheLink)
{
    LoopbackPageServer server;
    server.serve("/", {});
    WebPagePreview preview(server.address(), false, sendHttp, onLoopback());
    preview.resize(400, 300);
    preview.show();

    EXPECT_EQ(placeholderTitle(preview), QStringLiteral("Probing http(s)://") + server.address() + u'…');
    ASSERT_EQ(settle(preview), Kind::blank);
    EXPECT_EQ(placeholderTitle(preview), QStringLiteral("Empty response"));
    EXPECT_TRUE(link(preview).isVisibleTo(&preview));
    EXPECT_EQ(server.requestedPaths(), QList<QByteArray>{"/"});
}

TEST(UiWebPagePreview, PageWithTextShowsInPlaceOfThePlaceholderAndFetchesNothingElse)
{
    LoopbackPageServer server;
    const QByteArray elsewhere = QByteArray::number(server.port());
    server.serve("/",
                 {.headers = {{"Content-Type", "text/html"}},
                  .body = "<html><head><link rel='stylesheet' href='/style.css'>"
                          "<script src='/app.js'></script></head><body><img src='http://127.0.0.1:"
                      + elsewhere + "/logo.png'><img src='/icon.png'><p>Lab status: all good</p></body>"});
    WebPagePreview preview(server.address(), false, sendHttp, onLoopback());
    preview.resize(400, 300);
    preview.show();

    ASSERT_EQ(settle(preview), Kind::loaded);
    EXPECT_FALSE(showsPlaceholder(preview));
    const auto* page = preview.findChild<WebPageWebView*>();
    EXPECT_TRUE(page->isVisibleTo(&preview));
    EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("Lab status: all good")));
    QTest::qWait(300);
    EXPECT_EQ(server.requestedPaths(), QList<QByteArray>{"/"});
    EXPECT_EQ(server.connections(), 1);
}

TEST(UiWebPagePreview, AHugePageIsReadOnlyUpToItsLimit)
{
    LoopbackPageServer server;
    server.serve(
        "/",
        {.body
         = QByteArray("<p>The lab is open from nine to five.</p>\n").repeated(3 * WebPageWebView::bodyLimit / 40)});
    WebPagePreview preview(server.address(), false, sendHttp, onLoopback());

    ASSERT_EQ(settle(preview, 10000), Kind::loaded);
    const qsizetype shown = preview.findChild<WebPageWebView*>()->toPlainText().size();
    EXPECT_GT(shown, WebPageWebView::bodyLimit / 2);
    EXPECT_LE(shown, WebPageWebView::bodyLimit);
}

TEST(UiWebPagePreview, TenCharactersAreAnEmptyResponseElevenArePage)
{
    LoopbackPageServer server;
    server.serve("/", {.body = "<p>0123456789</p>"});
    WebPagePreview ten(server.address(), false, sendHttp, onLoopback());
    EXPECT_EQ(settle(ten), Kind::blank);

    LoopbackPageServer other;
    other.serve("/", {.body = eleven});
    WebPagePreview elevenChars(other.address(), false, sendHttp, onLoopback());
    EXPECT_EQ(settle(elevenChars), Kind::loaded);
}

TEST(UiWebPagePreview, RefusedPortFailsWithTheCutFailureTextAndTheLink)
{
    const QString address = QStringLiteral("127.0.0.1:") + QString::number(closedLoopbackPort());
    WebPagePreview preview(address, false, sendHttp, onLoopback());
    preview.resize(400, 300);
    preview.show();

    ASSERT_EQ(settle(preview), Kind::failed);
    const QString message = preview.loadState().message;
    EXPECT_TRUE(message.contains(QStringLiteral("refused"), Qt::CaseInsensitive)) << message.toStdString();
    EXPECT_EQ(placeholderTitle(preview), QStringLiteral("No webpage at this address"));
    EXPECT_TRUE(placeholderBody(preview).startsWith(message.left(140) + QStringLiteral("\n\nMost residential IPs")));
    EXPECT_TRUE(link(preview).isVisibleTo(&preview));

    // The link opens the address it names.
    UrlOpenRecorder browser(QStringLiteral("http"));
    QTest::mouseClick(const_cast<QPushButton*>(&link(preview)), Qt::LeftButton);
    EXPECT_EQ(browser.opened(), QList<QUrl>{QUrl(QStringLiteral("http://") + address + u'/')});
}

TEST(UiWebPagePreview, SilentServerFailsAfterFiveSeconds)
{
    LoopbackPageServer server;
    server.serve("/", {.silent = true});
    QElapsedTimer clock;
    clock.start();
    WebPagePreview preview(server.address(), false, sendHttp, onLoopback());

    QTest::qWait(4000);
    EXPECT_EQ(preview.loadState().kind, Kind::loading);
    ASSERT_EQ(settle(preview, 4000), Kind::failed);
    // The network layer's time-out is a coarse timer, which may fire up to 5 % early.
    EXPECT_GE(clock.elapsed(), 4750);
    EXPECT_EQ(preview.loadState().message, QStringLiteral("The request timed out."));
}

TEST(UiWebPagePreview, RedirectIsFollowedOnceAndAskingAgainReloadsNothing)
{
    LoopbackPageServer server;
    server.serve("/", {.status = 302, .headers = {{"Location", "/login"}}});
    server.serve("/login", {.body = eleven});
    WebPagePreview preview(server.address(), false, sendHttp, onLoopback());
    QSignalSpy states(&preview, &WebPagePreview::loadStateChanged);

    ASSERT_EQ(settle(preview), Kind::loaded);
    preview.setAddress(server.address(), false);
    preview.setAddress(server.address(), false);
    QTest::qWait(300);
    EXPECT_EQ(server.requestedPaths(), (QList<QByteArray>{"/", "/login"}));
    EXPECT_EQ(states.count(), 1);
    EXPECT_EQ(preview.loadState().kind, Kind::loaded);
}

TEST(UiWebPagePreview, RedirectsOffTheHostOrInACircleEndThere)
{
    LoopbackPageServer server;
    const QByteArray otherHost = "http://127.0.0.2:" + QByteArray::number(server.port()) + "/";
    server.serve("/", {.status = 302, .headers = {{"Location", otherHost}}, .body = "Moved"});
    WebPagePreview offHost(server.address(), false, sendHttp, onLoopback());
    EXPECT_EQ(settle(offHost), Kind::blank);
    EXPECT_EQ(server.requestedPaths(), QList<QByteArray>{"/"});

    LoopbackPageServer circle;
    circle.serve("/", {.status = 301, .headers = {{"Location", "/"}}});
    WebPagePreview looping(circle.address(), false, sendHttp, onLoopback());
    ASSERT_EQ(settle(looping), Kind::failed);
    EXPECT_EQ(looping.loadState().message, QStringLiteral("Too many redirects."));
    EXPECT_EQ(circle.requestedPaths().size(), 1 + WebPageWebView::redirectLimit);
}

TEST(UiWebPagePreview, InvalidAddressFailsWithoutLinkAndSendsNothing)
{
    LoopbackPageServer server;
    server.serve("/", {.body = eleven});
    const QString port = QString::number(server.port());
    for (const QString& ip :
         {QStringLiteral("localhost:") + port, QStringLiteral("127.0.0.1:") + port + QStringLiteral("/x"),
          QStringLiteral("evil@127.0.0.1:") + port, QStringLiteral("127.1:") + port}) {
        WebPagePreview preview(ip, false, sendHttp, onLoopback());
        preview.resize(400, 300);
        preview.show();
        EXPECT_EQ(preview.loadState().kind, Kind::failed) << ip.toStdString();
        EXPECT_EQ(placeholderTitle(preview), QStringLiteral("No webpage at this address"));
        EXPECT_FALSE(link(preview).isVisibleTo(&preview)) << ip.toStdString();
    }
    QTest::qWait(300);
    EXPECT_EQ(server.connections(), 0);
}

TEST(UiWebPagePreview, UntrustedCertificateFailsAndNoRequestIsSent)
{
    LoopbackPageServer server(LoopbackPageServer::Transport::selfSignedTLS);
    server.serve("/", {.body = eleven});
    WebPagePreview preview(server.address(), true, sendHttp, onLoopback());

    ASSERT_EQ(settle(preview), Kind::failed);
    EXPECT_FALSE(preview.loadState().message.isEmpty());
    EXPECT_TRUE(server.requestedPaths().isEmpty());
}

TEST(UiWebPagePreview, SwitchingTheSchemeProbesAgainOverTheOther)
{
    LoopbackPageServer server;
    server.serve("/", {.body = eleven});
    WebPagePreview preview(server.address(), false, sendHttp, onLoopback());
    ASSERT_EQ(settle(preview), Kind::loaded);

    preview.setAddress(server.address(), true);
    EXPECT_EQ(preview.loadState().kind, Kind::loading);
    EXPECT_EQ(placeholderTitle(preview), QStringLiteral("Probing http(s)://") + server.address() + u'…');
    EXPECT_TRUE(showsPlaceholder(preview));
    // The reload opens a connection of its own, which starts with a TLS greeting the plain server never answers.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.connections() == 2; }, 3000));
    EXPECT_EQ(server.requestedPaths(), QList<QByteArray>{"/"});
    EXPECT_EQ(preview.loadState().kind, Kind::loading);
}

TEST(UiWebPagePreview, AnAnswerForAnEarlierAddressIsDropped)
{
    std::vector<std::shared_ptr<QPromise<HttpResult>>> promises;
    QList<QUrl> asked;
    auto fetch = [&](const HttpRequest& request) {
        asked.append(request.url);
        promises.push_back(std::make_shared<QPromise<HttpResult>>());
        promises.back()->start();
        return promises.back()->future();
    };
    WebPagePreview preview(QStringLiteral("203.0.113.9"), false, fetch, anyAddress());
    preview.setAddress(QStringLiteral("203.0.113.10"), false);
    ASSERT_EQ(promises.size(), 2);
    EXPECT_EQ(asked[0].toString(), QStringLiteral("http://203.0.113.9/"));
    EXPECT_EQ(asked[1].toString(), QStringLiteral("http://203.0.113.10/"));

    HttpResponse page{.status = 200, .headers = {}, .body = eleven};
    promises[1]->addResult(HttpResult(page));
    promises[1]->finish();
    EXPECT_EQ(settle(preview), Kind::loaded);
    promises[0]->addResult(HttpResult(std::unexpected(HttpTransportError::network(QStringLiteral("late")))));
    promises[0]->finish();
    QTest::qWait(50);
    EXPECT_EQ(preview.loadState().kind, Kind::loaded);
}

TEST(UiWebPagePreview, TheShippedPolicyFetchesOnlyFromHostsTheInternetReaches)
{
    LoopbackPageServer server;
    server.serve("/", {.body = eleven});
    QList<QUrl> asked;
    auto fetch = [&](const HttpRequest& request) {
        asked.append(request.url);
        return readyFuture(HttpResult(HttpResponse{.status = 200, .headers = {}, .body = eleven}));
    };
    const QString port = QString::number(server.port());
    for (const QString& ip :
         {QStringLiteral("127.0.0.1:") + port, QStringLiteral("[::1]:") + port, QStringLiteral("10.0.0.7"),
          QStringLiteral("192.168.1.20:8080"), QStringLiteral("192.0.2.44"), QStringLiteral("198.18.3.4"),
          QStringLiteral("203.0.113.10:8000"), QStringLiteral("[2001:db8::7]"), QStringLiteral("[fd12:3456::1]"),
          QStringLiteral("[fe80::1]")}) {
        WebPagePreview preview(ip, false, fetch);
        EXPECT_EQ(preview.loadState().kind, Kind::failed) << ip.toStdString();
        EXPECT_EQ(placeholderTitle(preview), QStringLiteral("No webpage at this address"));
    }
    WebPagePreview directFromDefaults(QStringLiteral("127.0.0.1:") + port, false);
    EXPECT_EQ(directFromDefaults.loadState().kind, Kind::failed);
    QTest::qWait(300);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(server.connections(), 0);

    for (const QString& ip : {QStringLiteral("8.8.8.8"), QStringLiteral("[2606:4700:4700::1111]:8443")}) {
        WebPagePreview reachable(ip, false, fetch);
        EXPECT_EQ(settle(reachable), Kind::loaded) << ip.toStdString();
    }
    EXPECT_EQ(asked.size(), 2) << "the scripted fetch answers; nothing leaves this machine";
}

} // namespace
