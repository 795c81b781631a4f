#include "text/TextRules.h"
#include "json/ISODate.h"
#include "json/UUIDText.h"
#include "text/CheckedNumber.h"

#include "ScopedCommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestrov;

namespace {

QStringList toStrings(const QList<QStringView>& views)
{
    QStringList out;
    for (QStringView v : views)
        out.append(v.toString());
    return out;
}

TEST(TextRules, LinesCutAtEveryUnicodeBreakAndDropEmptyOnes)
{
    QString text = QStringLiteral("a\nb\r\nc\rd\ve\ff");
    text += QChar(0x0085);
    text += u'g';
    text += QChar(0x2028);
    text += u'h';
    text += QChar(0x2029);
    text += QStringLiteral("\n\n i \n");
    EXPECT_EQ(toStrings(TextRules::lines(text)), (QStringList{"a", "b", "c", "d", "e", "f", "g", "h", " i "}));
    EXPECT_TRUE(TextRules::lines(u"").isEmpty());
    EXPECT_TRUE(TextRules::lines(u"\r\n\r\n").isEmpty());
}

TEST(TextRules, TrimmingRemovesUnicodeSpaceAndBreaks)
{
    QString text = QString(QChar(0x00A0)) + QStringLiteral("\t x y \r\n") + QChar(0x2029);
    EXPECT_EQ(TextRules::trimmed(text), u"x y");
}

TEST(TextRules, TrimmingSpacesAndTabsKeepsLineBreaks)
{
    // The no-break and em spaces are space separators too; the line breaks stop the trimming.
    const QString text = QStringLiteral("\u00A0\t\u2003\nx y\r \u00A0");
    EXPECT_EQ(TextRules::trimmedSpacesAndTabs(text), u"\nx y\r");
}

struct IntCase {
    const char* text;
    std::optional<qint64> value;
};

class TextRulesInt : public ::testing::TestWithParam<IntCase> { };

TEST_P(TextRulesInt, ReadsWholeTextOnly)
{
    EXPECT_EQ(TextRules::readInt64(QString::fromUtf8(GetParam().text)), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table,
                         TextRulesInt,
                         ::testing::Values(IntCase{"42", 42},
                                           IntCase{"+7", 7},
                                           IntCase{"-7", -7},
                                           IntCase{"007", 7},
                                           IntCase{"9223372036854775807", std::numeric_limits<qint64>::max()},
                                           IntCase{"-9223372036854775808", std::numeric_limits<qint64>::min()},
                                           IntCase{"9223372036854775808", std::nullopt},
                                           IntCase{"-9223372036854775809", std::nullopt},
                                           IntCase{"", std::nullopt},
                                           IntCase{"+", std::nullopt},
                                           IntCase{" 1", std::nullopt},
                                           IntCase{"1 ", std::nullopt},
                                           IntCase{"1.0", std::nullopt},
                                           IntCase{"\xD9\xA3", std::nullopt},
                                           IntCase{"0x10", std::nullopt}));

struct DoubleCase {
    const char* text;
    std::optional<double> value;
};

class TextRulesDouble : public ::testing::TestWithParam<DoubleCase> { };

TEST_P(TextRulesDouble, ReadsLikeStrtodInTheCLocale)
{
    EXPECT_EQ(TextRules::readDouble(QString::fromUtf8(GetParam().text)), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table,
                         TextRulesDouble,
                         ::testing::Values(DoubleCase{"12.5", 12.5},
                                           DoubleCase{"-3.7", -3.7},
                                           DoubleCase{"+2", 2.0},
                                           DoubleCase{"1e3", 1000.0},
                                           DoubleCase{".5", 0.5},
                                           DoubleCase{"0x10", std::nullopt},
                                           DoubleCase{"0x64", std::nullopt},
                                           DoubleCase{"0X1p4", std::nullopt},
                                           DoubleCase{"-0x1.8p1", std::nullopt},
                                           DoubleCase{"1e", std::nullopt},
                                           DoubleCase{"1e+", std::nullopt},
                                           DoubleCase{"1.2.3", std::nullopt},
                                           DoubleCase{".", std::nullopt},
                                           DoubleCase{"-.5e-1", -0.05},
                                           DoubleCase{"007", 7.0},
                                           DoubleCase{"5.", 5.0},
                                           DoubleCase{"nan", std::nullopt},
                                           DoubleCase{"NaN", std::nullopt},
                                           DoubleCase{"inf", std::nullopt},
                                           DoubleCase{"-Infinity", std::nullopt},
                                           DoubleCase{"1e999", std::nullopt},
                                           DoubleCase{"", std::nullopt},
                                           DoubleCase{" 1", std::nullopt},
                                           DoubleCase{"1 ", std::nullopt},
                                           DoubleCase{"1,5", std::nullopt},
                                           DoubleCase{"12 %", std::nullopt},
                                           DoubleCase{"abc", std::nullopt}));

TEST(TextRules, StrtodReadingKeepsNonFiniteValues)
{
    EXPECT_TRUE(std::isnan(TextRules::readStrtod(u"NaN").value()));
    EXPECT_EQ(TextRules::readStrtod(u"-Infinity"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(TextRules::readStrtod(u"1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(TextRules::readStrtod(u"12.5"), 12.5);
    for (const char16_t* bad : {u"", u" nan", u"nan ", u"N/A", u"inf%", u"nan(1)", u"0x64", u"infinit"})
        EXPECT_FALSE(TextRules::readStrtod(bad)) << QString::fromUtf16(bad).toStdString();
}

TEST(TextRules, SplitTrimmedKeepsEmptyParts)
{
    EXPECT_EQ(toStrings(TextRules::splitTrimmed(u" 0 ,, x\t, ", u',')), (QStringList{"0", "", "x", ""}));
    EXPECT_EQ(toStrings(TextRules::splitTrimmed(u"", u',')), (QStringList{""}));
}

// The cut sits between characters as a reader counts them: an accent or a flag stays whole.
TEST(TextRules, CharacterCutsFromEitherEndKeepGraphemesWhole)
{
    const QString text
        = QStringLiteral("ab") + QStringLiteral("e\u0301") + QStringLiteral("\U0001F1E9\U0001F1EA") + u'z';
    EXPECT_EQ(TextRules::charactersEnd(text, 3), 4);
    EXPECT_EQ(text.mid(TextRules::lastCharactersStart(text, 2)), QStringLiteral("\U0001F1E9\U0001F1EA") + u'z');
    EXPECT_EQ(text.mid(TextRules::lastCharactersStart(text, 3)), text.mid(2));
    EXPECT_EQ(TextRules::lastCharactersStart(text, 5), 0);
    EXPECT_EQ(TextRules::lastCharactersStart(text, 50), 0);
    EXPECT_EQ(TextRules::lastCharactersStart(text, 0), text.size());
    EXPECT_EQ(TextRules::lastCharactersStart(QString(), 3), 0);
}

TEST(TextRules, DoubleReadingIgnoresTheProcessLocale)
{
    const test::ScopedCommaLocale german;
    if (!german.active())
        GTEST_SKIP() << "no de_DE locale on this machine";
    EXPECT_EQ(TextRules::readDouble(u"1.5"), 1.5);
    EXPECT_FALSE(TextRules::readDouble(u"1,5"));
}

TEST(CheckedNumber, TruncatesAndRejectsWhatDoesNotFit)
{
    EXPECT_EQ(checkedInt64(2.9), 2);
    EXPECT_EQ(checkedInt64(-2.9), -2);
    EXPECT_EQ(checkedInt64(-9223372036854775808.0), std::numeric_limits<qint64>::min());
    EXPECT_FALSE(checkedInt64(9223372036854775808.0));
    EXPECT_FALSE(checkedInt64(std::nan("")));
    EXPECT_FALSE(checkedInt64(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(checkedInt64(-1e300));
    EXPECT_EQ(checkedInt64(std::nan(""), -1), -1);
}

TEST(ISODate, WritesWholeSecondsInUtc)
{
    const QDateTime d = QDateTime::fromMSecsSinceEpoch(1'700'000'000'999, Qt::UTC);
    EXPECT_EQ(isoDateText(d), u"2023-11-14T22:13:20Z");
    EXPECT_EQ(isoDateText(d.toOffsetFromUtc(3600)), u"2023-11-14T22:13:20Z");
}

TEST(ISODate, ReadsOnlyWholeSecondForms)
{
    EXPECT_EQ(parseISODate(u"2023-11-14T22:13:20Z"), QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
    EXPECT_EQ(parseISODate(u"2023-11-14T23:13:20+01:00"), QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
    for (const char16_t* bad : {u"2023-11-14T22:13:20.5Z", u"2023-11-14T22:13:20", u"2023-11-14 22:13:20Z",
                                u"2023-02-30T00:00:00Z", u"2023-11-14T24:00:00Z", u"", u"2023-11-14T22:13:20z"}) {
        EXPECT_FALSE(parseISODate(bad)) << QString::fromUtf16(bad).toStdString();
    }
}

TEST(UUIDText, ReadsEitherCaseWritesUpperCase)
{
    const auto lower = parseUUIDText(u"e71fa219-0541-574b-8867-edcb9754dbd7");
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower, parseUUIDText(u"E71FA219-0541-574B-8867-EDCB9754DBD7"));
    EXPECT_EQ(uuidText(*lower), u"E71FA219-0541-574B-8867-EDCB9754DBD7");
    for (const char16_t* bad : {u"{E71FA219-0541-574B-8867-EDCB9754DBD7}", u"E71FA2190541574B8867EDCB9754DBD7",
                                u"E71FA219-0541-574B-8867-EDCB9754DBDG", u" E71FA219-0541-574B-8867-EDCB9754DBD7"}) {
        EXPECT_FALSE(parseUUIDText(bad)) << QString::fromUtf16(bad).toStdString();
    }
}

} // namespace
