#include "screens/alerts/AlertDetailFigures.h"

#include "AlertsFixtures.h"
#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"
#include "json/UUIDText.h"

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace alerts_test;
using namespace Qt::StringLiterals;

// ---- the jump action ----

struct JumpCase {
    const char* name;
    QString title;
    QString message;
    std::optional<QString> run;
    std::optional<ODAlertJump> expected;
};

const ODAlertJump networkMap{u"open network map"_s, AppSection::connectionMap};
const ODAlertJump viewRun{u"view run"_s, AppSection::runs};
const ODAlertJump viewProcess{u"view process"_s, AppSection::processes};

class ODAlertJumpTable : public ::testing::TestWithParam<JumpCase> { };

TEST_P(ODAlertJumpTable, PicksTheFirstRuleThatApplies)
{
    const JumpCase& c = GetParam();
    const KestrovAlert alert = alertOf(u"a"_s, AlertSeverity::warning, c.title, c.message, u"gpu-lab-a"_s, c.run);
    EXPECT_EQ(odAlertJumpAction(alert), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    ODAlertJumpTable,
    ::testing::Values(
        JumpCase{"SshWithARunName", u"SSH brute-force attempt"_s, u"40 failures"_s, u"bert"_s, networkMap},
        JumpCase{"BruteAlone", u"Login storm"_s, u"brute force from 10.0.0.9"_s, std::nullopt, networkMap},
        JumpCase{"ProcessWithARun", u"Process memory runaway"_s, u"pid 4412 at 90 GB"_s, u"bert"_s, viewRun},
        JumpCase{"EmptyRunName", u"Loss spike"_s, u"loss doubled"_s, u""_s, viewRun},
        JumpCase{"PidInTheMessage", u"Zombie"_s, u"pid 12 is defunct"_s, std::nullopt, viewProcess},
        JumpCase{"RapidHoldsPid", u"Rapid growth"_s, u"queue grows"_s, std::nullopt, viewProcess},
        JumpCase{"SshOnlyInTheTitleAnyCase", u"sShD restarted"_s, u"the daemon came back"_s, std::nullopt, networkMap},
        JumpCase{"SshOnlyInTheMessage", u"Login failures"_s, u"from SSH clients"_s, std::nullopt, networkMap},
        JumpCase{"GpuTemperature", u"GPU temperature high"_s, u"GPU 0 is at 88 C."_s, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the remediation hint ----

struct HintCase {
    const char* name;
    AlertSeverity severity;
    QString title;
    QString message;
    QString icon;
};

class AlertRemediationTable : public ::testing::TestWithParam<HintCase> { };

TEST_P(AlertRemediationTable, TheFirstMatchingRowElseTheSeverityRow)
{
    const HintCase& c = GetParam();
    const ODAlertHint hint = ODAlertRemediation::hint(alertOf(u"a"_s, c.severity, c.title, c.message));
    EXPECT_EQ(hint.icon, c.icon);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    AlertRemediationTable,
    ::testing::Values(
        HintCase{"SshBeatsTemperature", AlertSeverity::warning, u"SSH login burst"_s, u"temp rising"_s,
                 u"shield.lefthalf.filled"_s},
        HintCase{"AttemptHoldsTemp", AlertSeverity::warning, u"Login"_s, u"one more attempt"_s, u"thermometer.high"_s},
        HintCase{"Stall", AlertSeverity::warning, u"Run stalled"_s, u""_s, u"pause.circle"_s},
        HintCase{"HotspotHoldsHot", AlertSeverity::info, u"Hotspot"_s, u"on GPU 2"_s, u"thermometer.high"_s},
        HintCase{"NamespaceHoldsSpace", AlertSeverity::info, u"Namespace"_s, u"created"_s,
                 u"externaldrive.badge.exclamationmark"_s},
        HintCase{"Power", AlertSeverity::info, u"Power draw"_s, u"over cap"_s, u"bolt.trianglebadge.exclamationmark"_s},
        HintCase{"Vram", AlertSeverity::warning, u"VRAM pressure"_s, u"GPU 0 full"_s, u"memorychip"_s},
        HintCase{"Pid", AlertSeverity::warning, u"Zombie"_s, u"pid 12"_s, u"terminal"_s},
        HintCase{"Unreachable", AlertSeverity::critical, u"Server unreachable"_s, u""_s, u"wifi.exclamationmark"_s},
        HintCase{"UnmatchedInfo", AlertSeverity::info, u"Note"_s, u"all good"_s, u"info.circle"_s},
        HintCase{"UnmatchedWarning", AlertSeverity::warning, u"Note"_s, u"all good"_s, u"exclamationmark.circle"_s},
        HintCase{"UnmatchedCritical", AlertSeverity::critical, u"Note"_s, u"all good"_s,
                 u"exclamationmark.triangle.fill"_s},
        // "ss" ending the title and "h" starting the message would read "ssh" only if they were joined directly.
        HintCase{"NoKeywordAcrossTheSeam", AlertSeverity::info, u"Boss"_s, u"here"_s, u"info.circle"_s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AlertRemediation, TextsAreTheTablesWithEmDashes)
{
    const ODAlertHint stall = ODAlertRemediation::hint(alertOf(u"a"_s, AlertSeverity::info, u"stall"_s, {}));
    EXPECT_EQ(stall.text,
              u"The run looks stalled. Check GPU utilization and the log tail \u2014 if throughput has flatlined, "
              u"restarting from the last checkpoint is usually fastest."_s);
    const ODAlertHint warning = ODAlertRemediation::hint(alertOf(u"a"_s, AlertSeverity::warning, u"x"_s, {}));
    EXPECT_EQ(warning.text,
              u"Warning severity \u2014 keep an eye on this and escalate if the condition persists or repeats."_s);
}

// ---- related entries ----

QStringList ids(const QList<ODAlertRelatedEntry>& entries)
{
    QStringList out;
    for (const ODAlertRelatedEntry& entry : entries)
        out << entry.id;
    return out;
}

QString alertID(const KestrovAlert& alert)
{
    return u"alert-"_s + uuidText(alert.id);
}

TEST(AlertRelatedEntries, OtherAlertsOfTheServerOrRunAndTheServersEventsNewestFirst)
{
    const KestrovAlert shown
        = alertOf(u"shown"_s, AlertSeverity::critical, u"SSH"_s, u"m"_s, u"gpu-a"_s, u"bert"_s, minutesAgo(5));
    const KestrovAlert sameServer
        = alertOf(u"server"_s, AlertSeverity::warning, u"Temp"_s, u"hot"_s, u"gpu-a"_s, u"other"_s, minutesAgo(1));
    const KestrovAlert sameRun
        = alertOf(u"run"_s, AlertSeverity::info, u"Loss"_s, u"up"_s, u"gpu-b"_s, u"bert"_s, minutesAgo(3));
    const KestrovAlert unrelated
        = alertOf(u"x"_s, AlertSeverity::info, u"X"_s, u"x"_s, u"gpu-b"_s, u"gpt"_s, minutesAgo(2));
    const KestrovAlert caseDiffers
        = alertOf(u"case"_s, AlertSeverity::info, u"C"_s, u"c"_s, u"GPU-A"_s, std::nullopt, minutesAgo(2));
    const LabEvent event = eventOf(u"e1"_s, u"gpu-a"_s, minutesAgo(2), AlertSeverity::critical);
    const LabEvent otherCase = eventOf(u"e2"_s, u"Gpu-A"_s, minutesAgo(2));
    const AppSnapshot snapshot = snapshotOf({sameServer, shown, sameRun, unrelated, caseDiffers}, {event, otherCase});

    const QList<ODAlertRelatedEntry> entries = AlertDetailFigures::relatedEntries(shown, snapshot, noon);
    EXPECT_EQ(ids(entries), (QStringList{alertID(sameServer), u"event-e1"_s, alertID(sameRun)}));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].kindLabel, u"alert");
    EXPECT_EQ(entries[0].tint, ODColor::amber);
    EXPECT_EQ(entries[0].age, u"1 min ago");
    EXPECT_EQ(entries[1].kindLabel, u"ssh");
    EXPECT_EQ(entries[1].title, u"Event e1");
    EXPECT_EQ(entries[1].detail, u"What happened in e1");
    EXPECT_EQ(entries[1].tint, ODColor::red);
    EXPECT_EQ(entries[2].tint, ODColor::teal);
    EXPECT_EQ(entries[0].id, u"alert-"_s + sameServer.id.toString(QUuid::WithoutBraces).toUpper());
}

TEST(AlertRelatedEntries, RunOnlyAlertRelatesByRunAndGetsNoEvents)
{
    const KestrovAlert shown = alertOf(u"s"_s, AlertSeverity::info, u"S"_s, u"s"_s, std::nullopt, u"bert"_s);
    const KestrovAlert onAnotherServer
        = alertOf(u"o"_s, AlertSeverity::info, u"O"_s, u"o"_s, u"gpu-b"_s, u"bert"_s, minutesAgo(1));
    const KestrovAlert serverOnly = alertOf(u"n"_s, AlertSeverity::info, u"N"_s, u"n"_s, u"gpu-b"_s, std::nullopt);
    const AppSnapshot snapshot = snapshotOf({shown, onAnotherServer, serverOnly}, {eventOf(u"e"_s, u"gpu-b"_s, noon)});
    EXPECT_EQ(ids(AlertDetailFigures::relatedEntries(shown, snapshot, noon)), QStringList{alertID(onAnotherServer)});
}

TEST(AlertRelatedEntries, ServerOnlyAlertRelatesByServerNotByAbsentRuns)
{
    const KestrovAlert shown = alertOf(u"s"_s, AlertSeverity::info, u"S"_s, u"s"_s, u"gpu-a"_s, std::nullopt);
    const KestrovAlert noRun = alertOf(u"a"_s, AlertSeverity::info, u"A"_s, u"a"_s, std::nullopt, std::nullopt);
    const KestrovAlert sameServer
        = alertOf(u"b"_s, AlertSeverity::info, u"B"_s, u"b"_s, u"gpu-a"_s, u"run"_s, minutesAgo(1));
    const AppSnapshot snapshot = snapshotOf({shown, noRun, sameServer});
    EXPECT_EQ(ids(AlertDetailFigures::relatedEntries(shown, snapshot, noon)), QStringList{alertID(sameServer)});
}

TEST(AlertRelatedEntries, AnAlertWithoutServerOrRunHasNone)
{
    const KestrovAlert shown = alertOf(u"s"_s, AlertSeverity::info, u"S"_s, u"s"_s);
    const KestrovAlert other = alertOf(u"o"_s, AlertSeverity::info, u"O"_s, u"o"_s);
    EXPECT_TRUE(AlertDetailFigures::relatedEntries(shown, snapshotOf({shown, other}), noon).isEmpty());
}

TEST(AlertRelatedEntries, EightMatchesKeepTheSixNewestAndAnAlertBeforeAnEventAtTheSameTime)
{
    const KestrovAlert shown = alertOf(u"s"_s, AlertSeverity::info, u"S"_s, u"s"_s, u"gpu-a"_s);
    QList<KestrovAlert> alerts{shown};
    QList<LabEvent> events;
    for (int i = 0; i < 4; ++i) {
        alerts << alertOf(u"a%1"_s.arg(i), AlertSeverity::info, u"A"_s, u"a"_s, u"gpu-a"_s, std::nullopt,
                          minutesAgo(10 * i));
        events << eventOf(u"e%1"_s.arg(i), u"gpu-a"_s, minutesAgo(10 * i + (i == 0 ? 0 : 5)));
    }
    // a0 and e0 share a time: the alert comes first.
    const QList<ODAlertRelatedEntry> entries
        = AlertDetailFigures::relatedEntries(shown, snapshotOf(alerts, events), noon);
    EXPECT_EQ(ids(entries),
              (QStringList{alertID(alerts[1]), u"event-e0"_s, alertID(alerts[2]), u"event-e1"_s, alertID(alerts[3]),
                           u"event-e2"_s}));
}

// ---- facts ----

TEST(AlertFacts, FourFactsWithTheAgeAndTimeOfFiring)
{
    const KestrovAlert alert
        = alertOf(u"a"_s, AlertSeverity::critical, u"T"_s, u"m"_s, u"gpu-a"_s, std::nullopt, noon.addSecs(-90));
    const QList<ODAlertFact> facts = AlertDetailFigures::facts(alert, noon);
    ASSERT_EQ(facts.size(), 4);
    EXPECT_EQ(facts[0], ODAlertFact(u"severity"_s, u"Critical"_s));
    EXPECT_EQ(facts[1], ODAlertFact(u"fired"_s, u"1 min ago · "_s + ODFmt::dayClock(alert.timestamp)));
    EXPECT_EQ(facts[2], ODAlertFact(u"server"_s, u"gpu-a"_s));
    EXPECT_EQ(facts[3], ODAlertFact(u"run"_s, u"—"_s));
}

TEST(AlertDetailFiguresMake, HeaderFiguresFollowTheAlert)
{
    const KestrovAlert alert = alertOf(u"a"_s, AlertSeverity::warning, u"GPU temperature high"_s, u"GPU 0 at 88 C"_s);
    const ODAlertDetailFigures f = AlertDetailFigures::make(alert, snapshotOf({alert}), noon);
    EXPECT_EQ(f.severityWord, u"Warning");
    EXPECT_EQ(f.tint, ODColor::amber);
    EXPECT_EQ(f.time, ODFmt::dayClock(noon));
    EXPECT_EQ(f.jump, std::nullopt);
    EXPECT_EQ(f.hint.icon, u"thermometer.high");
    EXPECT_TRUE(f.related.isEmpty());
}

} // namespace
} // namespace kestrov
