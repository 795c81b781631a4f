#include "design/format/ODFmt.h"

#include "design/tokens/ODColor.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestrov;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
const QString dash = QStringLiteral("—");

struct NumberCase {
    double input;
    const char* text;
};

void expectTexts(QString (*format)(double), std::initializer_list<NumberCase> cases)
{
    for (const NumberCase& c : cases)
        EXPECT_EQ(format(c.input), QString::fromUtf8(c.text)) << "input " << c.input;
}

TEST(ODFmt, Uptime)
{
    expectTexts(ODFmt::uptime,
                {{59, "0m"},
                 {3600, "1h 0m"},
                 {86399, "23h 59m"},
                 {86400, "1d 0h"},
                 {-10, "0m"},
                 {42 * 60 + 59.9, "42m"},
                 {3 * 86400 + 4 * 3600 + 59, "3d 4h"},
                 {nan, "—"},
                 {inf, "—"},
                 {-inf, "—"},
                 {1e30, "—"}});
}

TEST(ODFmt, Percent)
{
    expectTexts(ODFmt::percent,
                {{0.4, "0"},
                 {0.5, "1"},
                 {45.5, "46"},
                 {99.5, "100"},
                 {998.5, "999"},
                 {1500, "999"},
                 {-3, "0"},
                 {0, "0"},
                 {nan, "—"},
                 {inf, "—"},
                 {-inf, "—"}});
}

TEST(ODFmt, Bytes)
{
    const std::pair<qint64, const char*> cases[] = {
        {1023, "1023 B"},
        {1024, "1 KB"},
        {1048575, "1024 KB"},
        {1048576, "1.0 MB"},
        {3670016, "3.5 MB"},
        {1073741824, "1.0 GB"},
        {1610612736, "1.5 GB"},
        {-5, "-5 B"},
        {std::numeric_limits<qint64>::min(), "-9223372036854775808 B"},
        {std::numeric_limits<qint64>::max(), "8589934592.0 GB"},
    };
    for (const auto& [input, text] : cases)
        EXPECT_EQ(ODFmt::bytes(input), QString::fromUtf8(text)) << input;
}

TEST(ODFmt, BytesIgnoreTheUsersLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(ODFmt::bytes(3670016), u"3.5 MB");
    std::setlocale(LC_NUMERIC, saved.c_str());
    QLocale::setDefault(before);
}

TEST(ODFmt, Eta)
{
    EXPECT_EQ(ODFmt::eta(std::nullopt), dash);
    const std::pair<double, const char*> cases[] = {
        {0, "—"},        {-5, "—"},       {0.5, "1m"}, {119, "1m"}, {120, "2m"},  {45 * 60, "45m"},
        {3600, "1h 0m"}, {3725, "1h 2m"}, {nan, "—"},  {inf, "—"},  {1e300, "—"}, {-inf, "—"},
    };
    for (const auto& [input, text] : cases)
        EXPECT_EQ(ODFmt::eta(input), QString::fromUtf8(text)) << input;
}

TEST(ODFmt, Ago)
{
    const QDateTime now(QDate(2024, 5, 3), QTime(12, 0), Qt::UTC);
    const std::pair<qint64, const char*> cases[] = {
        {59, "59s ago"},   {60, "1 min ago"}, {3599, "59 min ago"}, {3600, "1h ago"},
        {86400, "1d ago"}, {-30, "0s ago"},   {0, "0s ago"},        {10 * 86400 + 5, "10d ago"},
    };
    for (const auto& [secondsOld, text] : cases)
        EXPECT_EQ(ODFmt::ago(now.addSecs(-secondsOld), now), QString::fromUtf8(text)) << secondsOld;
    // Part of a second does not round up.
    EXPECT_EQ(ODFmt::ago(now.addMSecs(-59'999), now), u"59s ago");
    EXPECT_EQ(ODFmt::ago(QDateTime(), now), dash);
}

TEST(ODFmt, ClockAndDayClockUseTheLocalTime)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime local(QDate(2024, 12, 12), QTime(15, 4, 9), Qt::LocalTime);
    EXPECT_EQ(ODFmt::clock(local), u"15:04:09");
    EXPECT_EQ(ODFmt::clock(local.toUTC()), u"15:04:09");
    EXPECT_EQ(ODFmt::dayClock(local), u"Dec 12, 15:04");
    EXPECT_EQ(ODFmt::clock(QDateTime()), dash);
    QLocale::setDefault(before);
}

TEST(ODFmt, Initials)
{
    const std::pair<const char*, const char*> cases[] = {
        {"alice", "A"},
        {"bob_smith", "BS"},
        {"_bob", "_"},
        {"", ""},
        {"jane.doe", "JD"},
        {"ann-marie smith", "AM"},
        {"a..b", "AB"},
        {"--", "-"},
        // A character is what a reader sees: an accent stays with its letter, an emoji stays whole.
        {"e\u0301mile zola", "E\u0301Z"},
        {"\U0001F600 x", "\U0001F600X"},
        // Upper-casing may make one character two.
        {"\u00dfa", "SS"},
    };
    for (const auto& [name, text] : cases)
        EXPECT_EQ(ODFmt::initials(QString::fromUtf8(name)), QString::fromUtf8(text)) << name;
}

TEST(ODFmt, AvatarGradientIsOneOfSixAndStableInAProcess)
{
    const QList<std::pair<QColor, QColor>> pairs{
        {ODColor::teal, ODColor::tealDeep},        {ODColor::purple, ODColor::violetSoft},
        {ODColor::amber, ODColor::amberDeep},      {ODColor::pink, ODColor::pinkDeep},
        {ODColor::textTertiary, ODColor::textDim}, {ODColor::blue, ODColor::blueDeep},
    };
    QSet<int> seen;
    for (int i = 0; i < 200; ++i) {
        const QString name = QStringLiteral("student%1").arg(i);
        const ODGradient gradient = ODFmt::avatarGradient(name);
        EXPECT_EQ(gradient, ODFmt::avatarGradient(name));
        EXPECT_EQ(gradient.start, QPointF(0, 0));
        EXPECT_EQ(gradient.end, QPointF(1, 1));
        const auto index = pairs.indexOf(std::pair{gradient.colors[0], gradient.colors[1]});
        ASSERT_GE(index, 0) << qPrintable(name);
        seen.insert(int(index));
    }
    EXPECT_EQ(seen.size(), 6);
}

TEST(ODFmt, Normalized)
{
    using List = QList<double>;
    EXPECT_EQ(ODFmt::normalized({}), List{});
    EXPECT_EQ(ODFmt::normalized({3, 3, 3}), (List{0.5, 0.5, 0.5}));
    EXPECT_EQ(ODFmt::normalized({1, 2, 3}), (List{0, 0.5, 1}));
    EXPECT_EQ(ODFmt::normalized({0, 0.0000005}), (List{0.5, 0.5}));
    EXPECT_EQ(ODFmt::normalized({3, 1, 2}), (List{1, 0, 0.5}));

    // Values that are no number leave a gap and do not stretch the scale.
    const List gaps = ODFmt::normalized({1, nan, 3, inf});
    ASSERT_EQ(gaps.size(), 4);
    EXPECT_EQ(gaps[0], 0);
    EXPECT_TRUE(std::isnan(gaps[1]));
    EXPECT_EQ(gaps[2], 1);
    EXPECT_TRUE(std::isnan(gaps[3]));
}

} // namespace
