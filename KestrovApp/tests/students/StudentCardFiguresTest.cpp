// What the students overview's cards show of a user and of the fair-share ledger.
#include "QtPrinting.h"

#include "design/tokens/OrivTheme.h"
#include "design/tokens/SystemPalette.h"
#include "screens/students/cards/StudentCardFigures.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;

struct RosterCase {
    const char* name;
    FSUserAggregate user;
    QString activity;
    std::optional<QColor> dot;
    QStringList chips; // value/label
    std::optional<QString> jobs;
    QString lastSeen;
};

class StudentRoster : public ::testing::TestWithParam<RosterCase> { };

TEST_P(StudentRoster, ShowsTheUser)
{
    const RosterCase& c = GetParam();
    const StudentRosterFigures figures = StudentCardFigures::roster(c.user);
    EXPECT_EQ(figures.username, c.user.username);
    EXPECT_EQ(figures.activity, c.activity);
    EXPECT_EQ(figures.statusDot, c.dot);
    QStringList chips;
    for (const MetricChipValue& chip : figures.chips)
        chips << chip.value + u'/' + chip.label;
    EXPECT_EQ(chips, c.chips);
    EXPECT_EQ(figures.jobs, c.jobs);
    EXPECT_EQ(figures.lastSeen, c.lastSeen);
    EXPECT_EQ(figures.avatarTint, c.user.connectionTint());
    EXPECT_EQ(figures.avatarSymbol, c.user.connectionSymbol());
}

FSUserAggregate user(std::function<void(FSUserAggregate&)> set)
{
    FSUserAggregate u;
    u.username = u"s042"_s;
    set(u);
    return u;
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    StudentRoster,
    ::testing::Values(
        RosterCase{"nothing", user([](auto&) {}), u"No visible activity"_s, std::nullopt, {}, std::nullopt, u"—"_s},
        RosterCase{"stillLoggedInInCapitals",
                   user([](auto& u) { u.lastLogin = u"s042 pts/3 10.0.0.5 Sun Mar 1 09:12 STILL LOGGED IN"_s; }),
                   u"No visible activity"_s,
                   SystemPalette::green,
                   {},
                   std::nullopt,
                   u"s042 pts/3 10.0.0.5 Sun Mar 1 09:12 STILL LOGGED IN"_s},
        RosterCase{"gpuMemoryOnly",
                   user([](auto& u) { u.gpuMemoryGB = 3.46; }),
                   u"Active research workload"_s,
                   std::nullopt,
                   {u"3.5GB/VRAM"_s},
                   std::nullopt,
                   u"—"_s},
        RosterCase{"processesOnly",
                   user([](auto& u) { u.processCount = 2; }),
                   u"Logged in or background work"_s,
                   SystemPalette::yellow,
                   {},
                   std::nullopt,
                   u"—"_s},
        RosterCase{"oneJob",
                   user([](auto& u) {
                       u.processCount = 1;
                       u.trainingProcessCount = 1;
                       u.cpuPercent = 250.4;
                       u.memoryGB = 12.25;
                   }),
                   u"Active research workload"_s,
                   SystemPalette::yellow,
                   {u"250%/CPU"_s, u"12.2GB/RAM"_s},
                   u"1 job"_s,
                   u"—"_s},
        RosterCase{"twoJobs",
                   user([](auto& u) {
                       u.processCount = 2;
                       u.trainingProcessCount = 2;
                       u.gpuMemoryGB = 40;
                   }),
                   u"Active research workload"_s,
                   SystemPalette::yellow,
                   {u"40.0GB/VRAM"_s},
                   u"2 jobs"_s,
                   u"—"_s},
        RosterCase{"tinyCPU",
                   user([](auto& u) {
                       u.processCount = 1;
                       u.cpuPercent = 0.4;
                   }),
                   u"Logged in or background work"_s,
                   SystemPalette::yellow,
                   {u"0%/CPU"_s},
                   std::nullopt,
                   u"—"_s},
        RosterCase{"loginsOnly",
                   user([](auto& u) { u.loginCount = 3; }),
                   u"Recent login only"_s,
                   std::nullopt,
                   {},
                   std::nullopt,
                   u"—"_s}),
    [](const auto& info) { return info.param.name; });

FairnessMetrics metrics(const QList<std::pair<QString, double>>& hours, double inequity)
{
    FairnessMetrics m;
    double sum = 0;
    for (const auto& [name, h] : hours) {
        m.ranked.append({name, h, h * 2});
        sum += h;
    }
    m.equalShareHours = hours.isEmpty() ? 0 : sum / double(hours.size());
    m.inequityScore = inequity;
    return m;
}

const QDateTime now = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);

QList<FairShareEntry> entries(const QDateTime& lastObserved)
{
    FairShareEntry top;
    top.username = u"ada"_s;
    top.lastObservedAt = lastObserved;
    return {top};
}

TEST(FairShareLeaderboardFigures, NobodyRankedShowsOnlyTheEmptyState)
{
    FairnessMetrics empty = metrics({}, 0);
    const FairShareLeaderboardFigures figures = StudentCardFigures::leaderboard(empty, entries(now), now);
    EXPECT_FALSE(figures.ranked);
    EXPECT_TRUE(figures.bars.isEmpty());
    EXPECT_FALSE(figures.banner);
}

TEST(FairShareLeaderboardFigures, OneUserFillsTheTrackWithTheMarkerAtItsEnd)
{
    const FairShareLeaderboardFigures figures
        = StudentCardFigures::leaderboard(metrics({{u"ada"_s, 3.254}}, 0), entries(now.addSecs(-7200)), now);
    ASSERT_TRUE(figures.ranked);
    EXPECT_FALSE(figures.banner);
    ASSERT_EQ(figures.bars.size(), 1);
    const FairShareBarFigures& bar = figures.bars.first();
    EXPECT_EQ(bar.rankText, u"#1"_s);
    EXPECT_EQ(bar.rankColor, SystemPalette::purple);
    EXPECT_EQ(bar.fraction, 1);
    EXPECT_EQ(bar.marker, 1);
    EXPECT_FALSE(bar.overShare);
    EXPECT_EQ(bar.hoursText, u"3.25h"_s);
    EXPECT_EQ(bar.hoursColor, OrivTheme::velmarDanth().palette.inkSecondary);
    EXPECT_EQ(figures.updated, u"Updated 2h ago"_s);
}

TEST(FairShareLeaderboardFigures, SixAndTwoHours)
{
    const FairShareLeaderboardFigures figures
        = StudentCardFigures::leaderboard(metrics({{u"ada"_s, 6}, {u"bob"_s, 2}}, 0.25), entries(now), now);
    ASSERT_TRUE(figures.banner);
    EXPECT_EQ(figures.banner->color, SystemPalette::yellow);
    EXPECT_EQ(figures.banner->symbol, u"chart.bar.fill"_s);
    EXPECT_EQ(figures.banner->text, u"Inequity: 25%"_s);
    ASSERT_EQ(figures.bars.size(), 2);
    const FairShareBarFigures& ada = figures.bars[0];
    const FairShareBarFigures& bob = figures.bars[1];
    EXPECT_TRUE(ada.overShare);
    EXPECT_EQ(ada.fraction, 1);
    EXPECT_EQ(ada.hoursColor, SystemPalette::orange);
    EXPECT_EQ(ada.barColor.rgb(), SystemPalette::orange.rgb());
    EXPECT_NEAR(ada.barColor.alphaF(), 0.85, 0.01);
    EXPECT_FALSE(bob.overShare);
    EXPECT_DOUBLE_EQ(bob.fraction, 2.0 / 6.0);
    EXPECT_EQ(bob.rankColor, OrivTheme::velmarDanth().palette.inkTertiary);
    EXPECT_NEAR(bob.barColor.alphaF(), 0.8, 0.01);
    ASSERT_TRUE(bob.marker);
    EXPECT_DOUBLE_EQ(*bob.marker, 4.0 / 6.0);
    EXPECT_DOUBLE_EQ(bob.barWidth(300), 100);
    EXPECT_EQ(figures.updated, u"Updated just now"_s);
}

TEST(FairShareLeaderboardFigures, ATinyShareStillDrawsTwoPixelsAndExactlyAQuarterOverIsNotOverShare)
{
    FairnessMetrics m = metrics({{u"ada"_s, 1000}, {u"bob"_s, 0.001}}, 0.3);
    m.equalShareHours = 800; // 1.25 × 800 = 1000
    const FairShareLeaderboardFigures figures = StudentCardFigures::leaderboard(m, entries(now), now);
    EXPECT_FALSE(figures.bars[0].overShare);
    EXPECT_EQ(figures.bars[1].barWidth(300), 2);
    EXPECT_EQ(figures.bars[1].barWidth(0), 2);
}

struct BandCase {
    double inequity;
    std::optional<QColor> color;
    QString text;
};

class InequityBands : public ::testing::TestWithParam<BandCase> { };

TEST_P(InequityBands, AreChosenByTheirBounds)
{
    const std::optional<InequityBand> band = StudentCardFigures::band(GetParam().inequity);
    ASSERT_EQ(band.has_value(), GetParam().color.has_value());
    if (band) {
        EXPECT_EQ(band->color, *GetParam().color);
        EXPECT_EQ(band->text, GetParam().text);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         InequityBands,
                         ::testing::Values(BandCase{0, std::nullopt, {}},
                                           BandCase{0.2, SystemPalette::green, u"Inequity: 20%"_s},
                                           BandCase{0.21, SystemPalette::yellow, u"Inequity: 21%"_s},
                                           BandCase{0.4, SystemPalette::yellow, u"Inequity: 40%"_s},
                                           BandCase{0.41, SystemPalette::orange, u"Inequity: 41%"_s}));

struct AgeCase {
    qint64 secondsAgo;
    QString text;
};

class RelativeDate : public ::testing::TestWithParam<AgeCase> { };

TEST_P(RelativeDate, Reads)
{
    EXPECT_EQ(relativeDateString(now.addSecs(-GetParam().secondsAgo), now), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         RelativeDate,
                         ::testing::Values(AgeCase{30, u"just now"_s},
                                           AgeCase{59, u"just now"_s},
                                           AgeCase{60, u"1m ago"_s},
                                           AgeCase{3599, u"59m ago"_s},
                                           AgeCase{3600, u"1h ago"_s},
                                           AgeCase{86399, u"23h ago"_s},
                                           AgeCase{86400, u"1d ago"_s},
                                           AgeCase{-300, u"just now"_s}));

TEST(RelativeDate, AFarPastReadsInWholeDays)
{
    const QDateTime past(QDate(-200000, 1, 1), QTime(0, 0), Qt::UTC);
    const qint64 days = past.daysTo(now);
    EXPECT_EQ(relativeDateString(past, now), QString::number(days) + u"d ago"_s);
}

} // namespace
} // namespace kestrov
