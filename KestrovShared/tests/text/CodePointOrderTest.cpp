// Plain string order by Unicode code points.
#include "text/CodePointOrder.h"

#include <QString>

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

TEST(CodePointOrder, ComparesCodePointsCaseSensitivelyAndShorterFirst)
{
    EXPECT_TRUE(CodePointOrder::less(u"Zeta", u"alpha")) << "upper-case letters come first";
    EXPECT_FALSE(CodePointOrder::less(u"alpha", u"Zeta"));
    EXPECT_TRUE(CodePointOrder::less(u"gpu", u"gpu-a"));
    EXPECT_TRUE(CodePointOrder::less(u"", u"a"));
    EXPECT_FALSE(CodePointOrder::less(u"same", u"same"));
    EXPECT_TRUE(CodePointOrder::less(u"node-9", u"node-\u00e9"));
}

TEST(CodePointOrder, PutsCharactersBeyondTheBasicPlaneAfterPrivateUseOnes)
{
    const QString privateUse(QChar(0xE000));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x94\x92"); // U+1F512, two UTF-16 units from 0xD83D
    ASSERT_LT(QString::compare(emoji, privateUse), 0) << "UTF-16 order puts it first";
    EXPECT_TRUE(CodePointOrder::less(privateUse, emoji));
    EXPECT_FALSE(CodePointOrder::less(emoji, privateUse));
    EXPECT_TRUE(CodePointOrder::less(QString(QChar(0xFFFF)), emoji));
    EXPECT_TRUE(CodePointOrder::less(QString(QChar(0xD7FF)), emoji));
    EXPECT_TRUE(CodePointOrder::less(emoji, emoji + u'a'));
}

} // namespace
