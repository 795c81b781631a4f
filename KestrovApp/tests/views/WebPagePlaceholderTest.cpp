#include "views/WebPagePlaceholder.h"

#include "design/tokens/SystemPalette.h"

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

const QString advice = QStringLiteral("\n\nMost residential IPs and internal services don't serve HTTP. The Live "
                                      "Source row still shows the reverse-DNS hostname and ASN.");
const QUrl address(QStringLiteral("https://203.0.113.9/"));

TEST(WebPagePlaceholder, EachStateHasItsSymbolTintTextsAndLink)
{
    const auto loading = WebPagePlaceholder::forState(WebPageLoadState::loading(), u"203.0.113.9", address);
    ASSERT_TRUE(loading);
    EXPECT_EQ(*loading,
              (WebPagePlaceholder{QStringLiteral("globe"), SystemPalette::indigo,
                                  QStringLiteral("Probing http(s)://203.0.113.9…"),
                                  QStringLiteral("Loading the page served at this address."), address}));

    const auto blank = WebPagePlaceholder::forState(WebPageLoadState::blank(), u"203.0.113.9", address);
    ASSERT_TRUE(blank);
    EXPECT_EQ(*blank,
              (WebPagePlaceholder{QStringLiteral("doc.text.magnifyingglass"), SystemPalette::gray,
                                  QStringLiteral("Empty response"),
                                  QStringLiteral("The endpoint responded but returned no renderable HTML. Likely an "
                                                 "API or unauthenticated landing."),
                                  address}));

    const auto failed
        = WebPagePlaceholder::forState(WebPageLoadState::failed(QStringLiteral("Connection refused")), u"x", address);
    ASSERT_TRUE(failed);
    EXPECT_EQ(*failed,
              (WebPagePlaceholder{QStringLiteral("wifi.exclamationmark"), SystemPalette::orange,
                                  QStringLiteral("No webpage at this address"),
                                  QStringLiteral("Connection refused") + advice, address}));

    EXPECT_FALSE(WebPagePlaceholder::forState(WebPageLoadState::loaded(), u"203.0.113.9", address));
}

TEST(WebPagePlaceholder, WithoutAURLThereIsNoLink)
{
    const auto failed = WebPagePlaceholder::forState(WebPageLoadState::failed(QStringLiteral("bad")), u"a b", {});
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->link);
}

TEST(WebPagePlaceholder, FailureTextIsCutAt140CharactersAsAReaderCountsThem)
{
    const QString long200 = QString(200, u'e');
    const auto cut = WebPagePlaceholder::forState(WebPageLoadState::failed(long200), u"x", address);
    EXPECT_EQ(cut->body, QString(140, u'e') + advice);

    // A character made of two code units (an emoji) at the cut stays whole.
    const QString emoji = QStringLiteral("\U0001F525");
    const QString mixed = QString(139, u'a') + emoji + emoji;
    const auto whole = WebPagePlaceholder::forState(WebPageLoadState::failed(mixed), u"x", address);
    EXPECT_EQ(whole->body, QString(139, u'a') + emoji + advice);

    const auto exact = WebPagePlaceholder::forState(WebPageLoadState::failed(QString(140, u'x')), u"x", address);
    EXPECT_EQ(exact->body, QString(140, u'x') + advice);
}

} // namespace
