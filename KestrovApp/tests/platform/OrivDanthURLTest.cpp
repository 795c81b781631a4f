// Addresses of the "orivdanth" scheme as other programs hand them over: what brings the window forward, and what
// also selects a run.
#include "QtPrinting.h"

#include "platform/OrivDanthURL.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

const QString runText = u"8e0b9c1a-4f2d-4b8e-9a3c-1d2e3f405162"_s;
const QUuid run = QUuid::fromString(runText);

struct Case {
    const char* name;
    QString text;
    std::optional<OrivDanthURL> expected;
};

class OrivDanthURLParse : public ::testing::TestWithParam<Case> { };

TEST_P(OrivDanthURLParse, Reads)
{
    EXPECT_EQ(OrivDanthURL::parse(GetParam().text), GetParam().expected);
}

const OrivDanthURL selects{run};
const OrivDanthURL onlyForward{};

INSTANTIATE_TEST_SUITE_P(
    Addresses,
    OrivDanthURLParse,
    ::testing::Values(Case{"RunAddress", u"orivdanth://run/"_s + runText, selects},
                      Case{"SchemeHostAndUUIDInCapitals", u"ORIVDANTH://RUN/"_s + runText.toUpper(), selects},
                      Case{"MoreComponentsAfterTheUUID", u"orivdanth://run/"_s + runText + u"/logs"_s, selects},
                      Case{"QueryAndFragmentIgnored", u"orivdanth://run/"_s + runText + u"?tab=1#x"_s, selects},
                      Case{"RunWithoutUUID", u"orivdanth://run"_s, onlyForward},
                      Case{"RunWithEmptyComponent", u"orivdanth://run/"_s, onlyForward},
                      Case{"NotAUUID", u"orivdanth://run/not-a-uuid"_s, onlyForward},
                      Case{"UUIDInEncodedBraces", u"orivdanth://run/%7B"_s + runText + u"%7D"_s, onlyForward},
                      Case{"UUIDInRawBracesIsNoAddress", u"orivdanth://run/{"_s + runText + u"}"_s, std::nullopt},
                      Case{"UUIDWithoutDashes", u"orivdanth://run/"_s + QString(runText).remove(u'-'), onlyForward},
                      Case{"UUIDWithEncodedTail", u"orivdanth://run/"_s + runText + u"%00"_s, onlyForward},
                      Case{"UUIDAsSecondComponent", u"orivdanth://run//"_s + runText, onlyForward},
                      Case{"OtherHost", u"orivdanth://servers/"_s + runText, onlyForward},
                      Case{"UserInfoBeforeTheHost", u"orivdanth://someone@run/"_s + runText, onlyForward},
                      Case{"PortAfterTheHost", u"orivdanth://run:80/"_s + runText, onlyForward},
                      Case{"SchemeAlone", u"orivdanth:"_s, onlyForward},
                      Case{"OtherScheme", u"https://run/"_s + runText, std::nullopt},
                      Case{"SchemeAsPrefixOfAnother", u"orivdanthx://run/"_s + runText, std::nullopt},
                      Case{"NoScheme", u"run/"_s + runText, std::nullopt},
                      Case{"Empty", QString(), std::nullopt},
                      Case{"MalformedInStrictMode", u"orivdanth://run/"_s + runText + u" with blanks"_s, std::nullopt},
                      Case{"OverlongText", u"orivdanth://run/"_s + runText + u"/"_s + QString(4096, u'a'),
                           std::nullopt}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
