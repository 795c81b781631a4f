#include "screens/usage/ODLastSeen.h"
#include "screens/usage/ODUsageText.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace kestrov {
namespace {

const QDateTime now(QDate(2026, 3, 20), QTime(15, 30, 0), Qt::LocalTime);

QString stampOf(const QDateTime& moment)
{
    return QLocale::c().toString(moment, QStringLiteral("ddd MMM d HH:mm:ss yyyy"));
}

QString lastLine(const QDateTime& moment)
{
    return QStringLiteral("mara     pts/3        10.0.0.5         ") + stampOf(moment)
        + QStringLiteral(" - still logged in");
}

struct AgeCase {
    const char* name;
    qint64 secondsAgo;
    std::optional<qint64> days;
    std::optional<QString> label;
};

class LastSeenAge : public ::testing::TestWithParam<AgeCase> { };

TEST_P(LastSeenAge, CountsWholeDaysAndLabelsThem)
{
    const AgeCase& c = GetParam();
    const ODLastSeen seen = ODLastSeenParser::parse(lastLine(now.addSecs(-c.secondsAgo)), now);
    ASSERT_TRUE(seen.isSeen());
    EXPECT_EQ(seen.daysAgo, c.days);
    EXPECT_EQ(seen.shortLabel(), c.label);
}

constexpr qint64 hour = 3600;
constexpr qint64 day = 86400;

INSTANTIATE_TEST_SUITE_P(Table,
                         LastSeenAge,
                         ::testing::Values(AgeCase{"almost_a_day", 24 * hour - 60, 0, QStringLiteral("today")},
                                           AgeCase{"one_day", day, 1, QStringLiteral("yesterday")},
                                           AgeCase{"two_days", 2 * day, 2, QStringLiteral("2d ago")},
                                           AgeCase{"six_days", 6 * day, 6, QStringLiteral("6d ago")},
                                           AgeCase{"seven_days", 7 * day, 7, QStringLiteral("1w ago")},
                                           AgeCase{"thirteen_days", 13 * day, 13, QStringLiteral("1w ago")},
                                           AgeCase{"thirty_days", 30 * day, 30, QStringLiteral("4w ago")},
                                           AgeCase{"thirty_one_days", 31 * day, 31, QStringLiteral("1mo ago")},
                                           AgeCase{"364_days", 364 * day, 364, QStringLiteral("12mo ago")},
                                           AgeCase{"365_days", 365 * day, 365, QStringLiteral("1y ago")},
                                           AgeCase{"in_the_future", -5 * hour, 0, QStringLiteral("today")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LastSeenParser, ReadsTheFirstStampWhateverTheSpacing)
{
    const ODLastSeen twoSpaces
        = ODLastSeenParser::parse(QStringLiteral("mara pts/0 10.0.0.5 Sun Mar  1 09:12:44 2026 - 10:00"), now);
    const ODLastSeen oneSpace = ODLastSeenParser::parse(QStringLiteral("Sun Mar 1 09:12:44 2026"), now);
    ASSERT_TRUE(twoSpaces.isSeen());
    EXPECT_EQ(twoSpaces, oneSpace);
    EXPECT_EQ(twoSpaces.date, QDateTime(QDate(2026, 3, 1), QTime(9, 12, 44), Qt::LocalTime));
    EXPECT_EQ(twoSpaces.daysAgo, 19);
}

TEST(LastSeenParser, TheDateDecidesWhenTheWeekdayNamesAnotherDay)
{
    // 1 March 2026 is a Sunday; the line says Wednesday.
    const ODLastSeen seen = ODLastSeenParser::parse(QStringLiteral("Wed Mar 1 09:12:44 2026"), now);
    ASSERT_TRUE(seen.isSeen());
    EXPECT_EQ(seen.date->date(), QDate(2026, 3, 1));
}

TEST(LastSeenParser, UnreadableStampsAreUnknownWithoutALabel)
{
    for (const std::optional<QString>& text : {std::optional<QString>(), std::optional<QString>(QString()),
                                               std::optional<QString>(QStringLiteral("mara pts/0 still logged in")),
                                               std::optional<QString>(QStringLiteral("Sun Foo 1 09:12:44 2026")),
                                               std::optional<QString>(QStringLiteral("Xyz Mar 1 09:12:44 2026")),
                                               std::optional<QString>(QStringLiteral("Sun Feb 30 09:12:44 2026")),
                                               std::optional<QString>(QStringLiteral("Sun Mar 1 25:12:44 2026")),
                                               // The agents' own short form, without seconds or year.
                                               std::optional<QString>(QStringLiteral("Sat May 2 12:02 - still in"))}) {
        const ODLastSeen seen = ODLastSeenParser::parse(text, now);
        EXPECT_EQ(seen, ODLastSeen::unknown()) << text.value_or(QStringLiteral("(none)")).toStdString();
        EXPECT_EQ(seen.shortLabel(), std::nullopt);
    }
}

// The local zone of the process, switched for one test.
class LocalZone {
public:
    explicit LocalZone(const char* zone)
        : m_old(qgetenv("TZ"))
        , m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    bool m_had;
};

TEST(LastSeenParser, ALocalTimeSkippedByTheClockReadsAsTheFirstMinuteAfter)
{
    const LocalZone berlin("Europe/Berlin");
    // Clocks in Berlin went from 02:00 to 03:00 on 29 March 2026.
    if (QDateTime(QDate(2026, 3, 29), QTime(12, 0), Qt::LocalTime).offsetFromUtc() != 7200)
        GTEST_SKIP() << "the time zone data for Europe/Berlin is not installed";
    const std::optional<QDateTime> skipped = ODLastSeenParser::readStamp(QStringLiteral("Sun Mar 29 02:30:00 2026"));
    ASSERT_TRUE(skipped);
    EXPECT_EQ(skipped->time(), QTime(3, 0));
    EXPECT_EQ(skipped->date(), QDate(2026, 3, 29));
    EXPECT_EQ(skipped->toUTC(), QDateTime(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC));
    const std::optional<QDateTime> plain = ODLastSeenParser::readStamp(QStringLiteral("Sun Mar 29 01:30:00 2026"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->toUTC(), QDateTime(QDate(2026, 3, 29), QTime(0, 30), Qt::UTC));
}

struct CondenseCase {
    const char* name;
    std::optional<QString> text;
    std::optional<QString> condensed;
};

class CondensedLastLogin : public ::testing::TestWithParam<CondenseCase> { };

TEST_P(CondensedLastLogin, DropsTheNameAndTerminal)
{
    EXPECT_EQ(ODUsageText::condensedLastLogin(GetParam().text, QStringLiteral("mara")), GetParam().condensed);
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    CondensedLastLogin,
    ::testing::Values(
        CondenseCase{"name_in_other_case", QStringLiteral("  MARA   pts/0   10.0.0.5  Sun Mar  1 09:12 - 10:00\n"),
                     QStringLiteral("10.0.0.5 Sun Mar 1 09:12 - 10:00")},
        CondenseCase{"tty", QStringLiteral("mara tty1 Sun Mar 1 09:12"), QStringLiteral("Sun Mar 1 09:12")},
        CondenseCase{"display", QStringLiteral("mara :0 Sun Mar 1 09:12"), QStringLiteral("Sun Mar 1 09:12")},
        CondenseCase{"other_second_word", QStringLiteral("mara 10.0.0.5 Sun"), QStringLiteral("10.0.0.5 Sun")},
        CondenseCase{"another_first_word", QStringLiteral("  reboot  system boot  6.1.0 "),
                     QStringLiteral("reboot  system boot  6.1.0")},
        CondenseCase{"name_alone", QStringLiteral(" mara \n"), QStringLiteral("mara")},
        CondenseCase{"name_and_terminal_alone", QStringLiteral("mara pts/1"), QStringLiteral("mara pts/1")},
        // Tabs do not break the line: "mara\tpts/0" is one word, not the user name.
        CondenseCase{"tabs", QStringLiteral("mara\tpts/0\t10.0.0.5"), QStringLiteral("mara\tpts/0\t10.0.0.5")},
        CondenseCase{"blank", QStringLiteral(" \n\t "), std::nullopt},
        CondenseCase{"absent", std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrov
