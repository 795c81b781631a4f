#include "screens/usage/ODFlagChip.h"
#include "screens/usage/ODUsageSourceLine.h"

#include <gtest/gtest.h>

namespace kestrov {
namespace {

TEST(FlagChip, ShowsTheFlagElseTheCodeInUpperCaseElseNothing)
{
    const ODFlagChip flag{QStringLiteral("🇩🇪"), QStringLiteral("de"), 21};
    EXPECT_TRUE(flag.showsFlag());
    EXPECT_EQ(flag.shownText(), QStringLiteral("🇩🇪"));
    EXPECT_EQ(flag.accessibleLabel(), u"de");

    const ODFlagChip code{QString(), QStringLiteral("de"), 21};
    EXPECT_TRUE(code.showsCode());
    EXPECT_EQ(code.shownText(), u"DE");
    EXPECT_GT(code.naturalSize().width(), 12);

    const ODFlagChip flagWithoutCode{QStringLiteral("🇩🇪"), std::nullopt, 21};
    EXPECT_EQ(flagWithoutCode.accessibleLabel(), u"country");

    for (const ODFlagChip& empty : {ODFlagChip{std::nullopt, std::nullopt, 21}, ODFlagChip{QString(), QString(), 21}}) {
        EXPECT_TRUE(empty.isEmpty());
        EXPECT_EQ(empty.naturalSize(), QSizeF());
        EXPECT_EQ(empty.accessibleLabel(), QString());
    }
}

TEST(UsageSourceLine, NamesTheKindAndCountryAndHintsAtAVPNFromHalf)
{
    ConnectionSource source{.displayName = QStringLiteral("Lab VPN"), .kind = ConnectionSourceKind::vpnLikely};
    source.vpnProbability = 0.5;
    EXPECT_TRUE(ODUsageSourceLine::showsVPNHint(source));
    source.vpnProbability = 0.49;
    EXPECT_FALSE(ODUsageSourceLine::showsVPNHint(source));
    EXPECT_EQ(ODUsageSourceLine::kindText(source), u"VPN likely");
    source.countryName = QString();
    EXPECT_EQ(ODUsageSourceLine::kindText(source), u"VPN likely");
    source.countryName = QStringLiteral("Germany");
    source.kind = ConnectionSourceKind::tmuxSession;
    EXPECT_EQ(ODUsageSourceLine::kindText(source), u"tmux · Germany");
}

} // namespace
} // namespace kestrov
