// Figures written into texts: truncated whole numbers and printf's fixed decimals, in the C locale.
#include "text/NumberText.h"

#include "ScopedCommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

using namespace kestrov;

namespace {

TEST(NumberText, WholeNumbersTruncateAndValuesWithoutOneAreADash)
{
    EXPECT_EQ(wholeNumberText(87.99), u"87");
    EXPECT_EQ(wholeNumberText(-0.5), u"0");
    EXPECT_EQ(wholeNumberText(-3.7), u"-3");
    EXPECT_EQ(wholeNumberText(12345678.0), u"12345678");
    EXPECT_EQ(wholeNumberText(std::nan("")), u"\u2014");
    EXPECT_EQ(wholeNumberText(std::numeric_limits<double>::infinity()), u"\u2014");
    EXPECT_EQ(wholeNumberText(-std::numeric_limits<double>::infinity()), u"\u2014");
    EXPECT_EQ(wholeNumberText(1e300), u"\u2014");
}

struct FixedCase {
    double value;
    int decimals;
    const char* text;
};

void PrintTo(const FixedCase& c, std::ostream* out)
{
    *out << c.value << " %." << c.decimals << "f";
}

class NumberTextFixed : public ::testing::TestWithParam<FixedCase> { };

TEST_P(NumberTextFixed, WritesWhatPrintfWrites)
{
    EXPECT_EQ(fixedDecimalText(GetParam().value, GetParam().decimals), QString::fromLatin1(GetParam().text));
    char printed[400];
    std::snprintf(printed, sizeof printed, "%.*f", GetParam().decimals, GetParam().value);
    EXPECT_STREQ(printed, GetParam().text) << "the table itself follows printf";
}

INSTANTIATE_TEST_SUITE_P(Table,
                         NumberTextFixed,
                         ::testing::Values(FixedCase{2.5, 1, "2.5"},
                                           // Exact binary halves go to the even digit.
                                           FixedCase{0.25, 1, "0.2"},
                                           FixedCase{0.75, 1, "0.8"},
                                           FixedCase{1.25, 1, "1.2"},
                                           FixedCase{0.5, 0, "0"},
                                           FixedCase{1.5, 0, "2"},
                                           // 0.15 is stored just under the half.
                                           FixedCase{0.15, 1, "0.1"},
                                           FixedCase{1.96, 1, "2.0"},
                                           FixedCase{-0.04, 1, "-0.0"},
                                           FixedCase{40.25, 1, "40.2"},
                                           FixedCase{1e20, 1, "100000000000000000000.0"},
                                           FixedCase{1.0 / 3.0, 4, "0.3333"},
                                           FixedCase{std::numeric_limits<double>::infinity(), 1, "inf"},
                                           FixedCase{-std::numeric_limits<double>::infinity(), 1, "-inf"}));

TEST(NumberText, LargestDoubleFitsAndDecimalsAreClamped)
{
    const QString largest = fixedDecimalText(std::numeric_limits<double>::max(), 17);
    EXPECT_EQ(largest.indexOf(u'.'), 309);
    EXPECT_EQ(largest.size(), 309 + 1 + 17);
    EXPECT_EQ(fixedDecimalText(-std::numeric_limits<double>::max(), 99).size(), 1 + 309 + 1 + 17);
    EXPECT_EQ(fixedDecimalText(2.5, -3), u"2");
    EXPECT_EQ(fixedDecimalText(std::nan(""), 1), u"nan");
}

TEST(NumberText, IgnoresTheProcessAndQtLocales)
{
    const test::ScopedCommaLocale german;
    if (!german.active())
        GTEST_SKIP() << "no de_DE locale on this machine";
    EXPECT_EQ(fixedDecimalText(1234.5, 1), u"1234.5");
    EXPECT_EQ(wholeNumberText(12345.9), u"12345");
}

} // namespace
