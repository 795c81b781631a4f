#include "screens/alerts/AlertsFigures.h"

#include "AlertsFixtures.h"
#include "design/tokens/ODColor.h"

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace alerts_test;
using namespace Qt::StringLiterals;

QStringList titles(const ODAlertsFigures& figures)
{
    QStringList out;
    for (const ODAlertRowFigures& row : figures.rows)
        out << row.title;
    return out;
}

TEST(AlertsFigures, RowsAreNewestFirstAndEqualTimesKeepTheSnapshotOrder)
{
    const AppSnapshot snapshot = snapshotOf({
        alertOf(u"1"_s, AlertSeverity::info, u"older"_s, {}, {}, {}, minutesAgo(10)),
        alertOf(u"2"_s, AlertSeverity::info, u"tie-first"_s, {}, {}, {}, minutesAgo(5)),
        alertOf(u"3"_s, AlertSeverity::info, u"newest"_s, {}, {}, {}, minutesAgo(1)),
        alertOf(u"4"_s, AlertSeverity::info, u"tie-second"_s, {}, {}, {}, minutesAgo(5)),
    });
    EXPECT_EQ(titles(AlertsFigures::make(snapshot, noon)),
              (QStringList{u"newest"_s, u"tie-first"_s, u"tie-second"_s, u"older"_s}));
}

TEST(AlertsFigures, CountsAddUpToTheRowsAndThePillsShowThem)
{
    QList<KestrovAlert> alerts;
    for (int i = 0; i < 7; ++i)
        alerts << alertOf(QString::number(i), AlertSeverity(i % 3), u"t"_s, u"m"_s, {}, {}, minutesAgo(i));
    const ODAlertsFigures f = AlertsFigures::make(snapshotOf(alerts), noon);
    EXPECT_EQ(f.info, 3);
    EXPECT_EQ(f.warning, 2);
    EXPECT_EQ(f.critical, 2);
    EXPECT_EQ(f.info + f.warning + f.critical, f.rows.size());
    ASSERT_EQ(f.pills.size(), 3);
    EXPECT_EQ(f.pills[0], (ODSeverityPill{u"2 critical"_s, ODColor::red, ODColor::withOpacity(ODColor::red, 0.35)}));
    EXPECT_EQ(f.pills[1].text, u"2 warning");
    EXPECT_EQ(f.pills[1].tint, ODColor::amber);
    EXPECT_EQ(f.pills[2].text, u"3 info");
    EXPECT_EQ(f.pills[2].tint, ODColor::textTertiary);
}

TEST(AlertsFigures, NoAlertsStillGiveThreePillsAtZero)
{
    const ODAlertsFigures f = AlertsFigures::make(snapshotOf({}), noon);
    EXPECT_TRUE(f.rows.isEmpty());
    ASSERT_EQ(f.pills.size(), 3);
    EXPECT_EQ(f.pills[0].text, u"0 critical");
    EXPECT_EQ(f.pills[1].text, u"0 warning");
    EXPECT_EQ(f.pills[2].text, u"0 info");
}

struct RowCase {
    const char* name;
    AlertSeverity severity;
    QColor dot;
    bool pulses;
    QColor outline;
};

class AlertRowBySeverity : public ::testing::TestWithParam<RowCase> { };

TEST_P(AlertRowBySeverity, DotAndOutlineFollowTheSeverity)
{
    const RowCase& c = GetParam();
    const ODAlertRowFigures row = AlertsFigures::row(alertOf(u"a"_s, c.severity, u"T"_s, u"m"_s), noon);
    EXPECT_EQ(row.dot, c.dot);
    EXPECT_EQ(row.pulses, c.pulses);
    EXPECT_EQ(row.outline, c.outline);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         AlertRowBySeverity,
                         ::testing::Values(RowCase{"Info", AlertSeverity::info, ODColor::teal, false,
                                                   ODColor::panelBorder},
                                           RowCase{"Warning", AlertSeverity::warning, ODColor::amber, false,
                                                   ODColor::withOpacity(ODColor::amber, 0.22)},
                                           RowCase{"Critical", AlertSeverity::critical, ODColor::red, true,
                                                   ODColor::withOpacity(ODColor::red, 0.30)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AlertsFigures, TheFooterShowsAnyServerNameAndTheJump)
{
    const ODAlertRowFigures none = AlertsFigures::row(alertOf(u"a"_s, AlertSeverity::info, u"T"_s, u"m"_s), noon);
    EXPECT_EQ(none.serverTag, std::nullopt);
    EXPECT_EQ(none.jump, std::nullopt);
    const ODAlertRowFigures empty
        = AlertsFigures::row(alertOf(u"a"_s, AlertSeverity::info, u"T"_s, u"m"_s, u""_s), noon);
    EXPECT_EQ(empty.serverTag, u""_s) << "an empty server name still gets its (empty) tag";
    const ODAlertRowFigures both
        = AlertsFigures::row(alertOf(u"a"_s, AlertSeverity::critical, u"SSH brute force"_s, u"m"_s, u"gpu-a"_s), noon);
    EXPECT_EQ(both.serverTag, u"gpu-a"_s);
    EXPECT_EQ(both.jump, (ODAlertJump{u"open network map"_s, AppSection::connectionMap}));
    EXPECT_EQ(both.toolTip, u"Open SSH brute force detail");
}

TEST(AlertsFigures, AgesReadFromNowAndAFutureAlertIsZeroSecondsOld)
{
    const ODAlertsFigures f = AlertsFigures::make(
        snapshotOf({alertOf(u"f"_s, AlertSeverity::info, u"future"_s, {}, {}, {}, noon.addSecs(3600)),
                    alertOf(u"p"_s, AlertSeverity::info, u"past"_s, {}, {}, {}, minutesAgo(3))}),
        noon);
    ASSERT_EQ(f.rows.size(), 2);
    EXPECT_EQ(f.rows[0].age, u"0s ago");
    EXPECT_EQ(f.rows[1].age, u"3 min ago");
}

TEST(AlertsFigures, AlertWithIDTakesTheFirstInSnapshotOrder)
{
    KestrovAlert first = alertOf(u"same"_s, AlertSeverity::info, u"first"_s, {});
    KestrovAlert second = alertOf(u"same"_s, AlertSeverity::info, u"second"_s, {});
    const AppSnapshot snapshot = snapshotOf({first, second});
    ASSERT_TRUE(AlertsFigures::alertWithID(snapshot, first.id));
    EXPECT_EQ(AlertsFigures::alertWithID(snapshot, first.id)->title, u"first");
    EXPECT_EQ(AlertsFigures::alertWithID(snapshot, QUuid::createUuid()), std::nullopt);
}

} // namespace
} // namespace kestrov
