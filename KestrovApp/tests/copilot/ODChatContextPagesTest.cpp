// The copilot's page briefs of the network map, usage, controls, inference and lab story pages: golden briefs of
// the rich lab, and the blocks' cutting and counting rules as tables.
#include "TestPaths.h"
#include "copilot/ODChatContext.h"

#include "copilot/support/PageBriefFixture.h"

#include "ScopedEnvironmentVariable.h"
#include "TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

const QString goldenFolder = QStringLiteral(KESTROV_SOURCE_DIR "/KestrovApp/tests/data/copilot/");

class BerlinZone {
public:
    BerlinZone() { tzset(); }
    ~BerlinZone() { tzset(); }

private:
    test::ScopedEnvironmentVariable m_zone{"TZ", "Europe/Berlin"};
};

class ODChatPageBriefGolden : public ::testing::TestWithParam<AppSection> { };

TEST_P(ODChatPageBriefGolden, MatchesItsFile)
{
    const BerlinZone zone;
    const ODStageContext context = test::briefRichContext();
    const QStringList lines
        = ODChatContext::header(GetParam(), context, u"gpu-lab-a"_s, u"admin"_s, u"live"_s, test::briefNow())
        + QStringList{QString()} + ODChatContext::body(GetParam(), context);
    const QString text = ODChatContext::clamp(lines.join(u'\n'));
    const QString path = goldenFolder + u"brief-rich-"_s + AppSections::key(GetParam()) + u".txt"_s;
    if (qEnvironmentVariableIsSet("KESTROV_WRITE_GOLDENS")) {
        ASSERT_TRUE(test::writeFile(path, text.toUtf8()));
    }
    EXPECT_EQ(text, QString::fromUtf8(test::readAll(path)));
}

INSTANTIATE_TEST_SUITE_P(Pages,
                         ODChatPageBriefGolden,
                         ::testing::Values(AppSection::connectionMap,
                                           AppSection::usage,
                                           AppSection::controls,
                                           AppSection::aiDanth,
                                           AppSection::labStory),
                         [](const auto& info) { return AppSections::key(info.param).toStdString(); });

// ---- network ---------------------------------------------------------------------------------------

ODStageContext withNetwork(QList<NetworkSummary> summaries)
{
    ODStageContext context;
    context.snapshot.networkSummaries = std::move(summaries);
    return context;
}

NetworkSummary summary(const QString& name, QList<NetworkConnectionStat> connections = {})
{
    NetworkSummary made;
    made.serverName = name;
    made.sshLogStatus = u"ok"_s;
    made.connections = std::move(connections);
    return made;
}

QStringList linesStartingWith(const QStringList& lines, const QString& prefix)
{
    QStringList found;
    for (const QString& line : lines) {
        if (line.startsWith(prefix))
            found << line;
    }
    return found;
}

TEST(ODChatNetworkBlock, WithoutSummariesIsOneLine)
{
    ODStageContext context = test::briefRichContext();
    context.snapshot.networkSummaries.clear();
    EXPECT_EQ(ODChatContext::networkBlock(context), QStringList{u"NETWORK: no summary reported."_s});
}

TEST(ODChatNetworkBlock, EmptySummariesNameWhatIsMissing)
{
    EXPECT_EQ(ODChatContext::networkBlock(withNetwork({summary(u"a"_s)})),
              (QStringList{u"NETWORK a: 0 connections · ssh log ok · rx/tx counters unavailable in this view"_s,
                           u"  direction: 0 inbound / 0 outbound-or-unknown"_s, u"  highest-scoring connections:"_s,
                           u"    (none)"_s,
                           u"  SSH auth: no auth-log events in this brief — the auth log is admin-scoped. This is NOT "
                           u"evidence of zero failed logins."_s,
                           u"    (none)"_s}));
}

struct SizeCase {
    qint64 rx;
    qint64 tx;
    QString traffic;
};

class ODChatNetworkSizes : public ::testing::TestWithParam<SizeCase> { };

TEST_P(ODChatNetworkSizes, PrintGibibytesFromOneElseWholeMebibytes)
{
    NetworkSummary made = summary(u"a"_s);
    made.totalRxBytes = GetParam().rx;
    made.totalTxBytes = GetParam().tx;
    EXPECT_EQ(ODChatContext::networkBlock(withNetwork({made})).first(),
              u"NETWORK a: 0 connections · ssh log ok · "_s + GetParam().traffic);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes,
    ODChatNetworkSizes,
    ::testing::Values(SizeCase{0, 512LL << 20, u"rx 0 MB tx 512 MB (cumulative since boot, NOT a rate)"_s},
                      SizeCase{3LL << 29, 1023LL << 20, u"rx 1.5 GB tx 1023 MB (cumulative since boot, NOT a rate)"_s},
                      SizeCase{0, 0, u"rx/tx counters unavailable in this view"_s}));

struct ScoreCase {
    double score;
    QString prefix;
};

class ODChatNetworkScores : public ::testing::TestWithParam<ScoreCase> { };

TEST_P(ODChatNetworkScores, NameTheirLevelWithTwoDecimals)
{
    const QStringList lines = ODChatContext::networkBlock(
        withNetwork({summary(u"a"_s, {test::briefConnection(u"192.0.2.1:22"_s, GetParam().score)})}));
    EXPECT_EQ(lines[3], u"    "_s + GetParam().prefix + u" tcp <- 192.0.2.1:22 ?? ESTABLISHED proc - user -"_s);
}

INSTANTIATE_TEST_SUITE_P(Levels,
                         ODChatNetworkScores,
                         ::testing::Values(ScoreCase{0.6, u"0.60 High"_s},
                                           ScoreCase{0.3, u"0.30 Medium"_s},
                                           ScoreCase{0.01, u"0.01 Low"_s},
                                           ScoreCase{0, u"0.00 Normal"_s}));

TEST(ODChatNetworkBlock, OnlyExactlyInCountsAsInbound)
{
    const QStringList lines = ODChatContext::networkBlock(
        withNetwork({summary(u"a"_s,
                             {test::briefConnection(u"h:1"_s, 0, u"in"_s), test::briefConnection(u"h:2"_s, 0, u"IN"_s),
                              test::briefConnection(u"h:3"_s, 0, u"inbound"_s), test::briefConnection(u"h:4"_s, 0)})}));
    EXPECT_EQ(lines[1], u"  direction: 1 inbound / 3 outbound-or-unknown"_s);
}

TEST(ODChatNetworkBlock, SevenConnectionsShowSixInStableScoreOrder)
{
    QList<NetworkConnectionStat> connections;
    for (int i = 0; i < 7; ++i)
        connections << test::briefConnection(u"192.0.2."_s + QString::number(i) + u":1"_s, i == 4 ? 0.9 : 0.5);
    const QStringList lines = ODChatContext::networkBlock(withNetwork({summary(u"a"_s, connections)}));
    const QStringList shown = linesStartingWith(lines, u"    0."_s);
    ASSERT_EQ(shown.size(), 6);
    EXPECT_TRUE(shown[0].contains(u"192.0.2.4:1"_s));
    EXPECT_TRUE(shown[1].contains(u"192.0.2.0:1"_s));
    EXPECT_TRUE(shown[5].contains(u"192.0.2.5:1"_s));
    EXPECT_EQ(lines[9], u"      (+1 more connection not shown — these are the extremes only)"_s);
}

TEST(ODChatNetworkBlock, LongAndBrokenConnectionTextsStayOnOneCutLine)
{
    const QString address = QString(60, u'a');
    const QStringList lines = ODChatContext::networkBlock(
        withNetwork({summary(u"a"_s, {test::briefConnection(address, 0.5, std::nullopt, u"tc\np"_s)})}));
    EXPECT_EQ(lines[3], u"    0.50 Medium tc p <- "_s + QString(48, u'a') + u"… ?? ESTABLISHED proc - user -"_s);
}

TEST(ODChatNetworkBlock, OnlySuccessfulEventsGiveNoNonSuccessAttempts)
{
    NetworkSummary made = summary(u"a"_s);
    made.sshEvents = {test::briefSSHEvent(u"success"_s, u"192.0.2.1"_s, 3)};
    const QStringList lines = ODChatContext::networkBlock(withNetwork({made}));
    EXPECT_EQ(lines[4], u"  SSH auth: 1 event groups · 0 non-success attempts (failed, invalid_user or probe)"_s);
    EXPECT_EQ(lines[5], u"    (none)"_s);
}

TEST(ODChatNetworkBlock, AnEventOfNoAttemptsAddsNothingButIsListed)
{
    NetworkSummary made = summary(u"a"_s);
    made.sshEvents
        = {test::briefSSHEvent(u"probe"_s, u"192.0.2.1"_s, 0), test::briefSSHEvent(u"weird"_s, u"192.0.2.2"_s, 2)};
    const QStringList lines = ODChatContext::networkBlock(withNetwork({made}));
    EXPECT_EQ(lines[4], u"  SSH auth: 2 event groups · 2 non-success attempts (failed, invalid_user or probe)"_s);
    EXPECT_EQ(lines[5], u"    192.0.2.2 ?? weird x2 user=root asn=-"_s);
    EXPECT_EQ(lines[6], u"    192.0.2.1 ?? probe x0 user=root asn=-"_s);
}

TEST(ODChatNetworkBlock, ThirdSummaryHasNoServerLineButStillCounts)
{
    const QStringList lines = ODChatContext::networkBlock(test::briefRichContext());
    EXPECT_EQ(linesStartingWith(lines, u"NETWORK "_s).size(), 2);
    EXPECT_EQ(lines[2], u"  (+1 more server summaries not shown)"_s);
    EXPECT_EQ(lines[3], u"  direction: 2 inbound / 5 outbound-or-unknown"_s);
    EXPECT_TRUE(lines[5].startsWith(u"    0.95 High tcp <- 203.0.113.200:5000"_s)) << lines[5].toStdString();
}

TEST(ODChatNetworkBlock, AnInsightTitleWithALineFeedStaysOnOneLine)
{
    const QStringList lines = ODChatContext::networkBlock(test::briefRichContext());
    EXPECT_THAT(lines,
                ::testing::Contains(u"    [warning] Brute force from 203.0.113.7: 14 failed root logins in 10 "
                                    u"minutes"_s));
}

// ---- usage -----------------------------------------------------------------------------------------

ODStageContext withStudents(QList<StudentUsage> students, qint64 days = 7)
{
    UsageSummary usage;
    usage.days = days;
    usage.students = std::move(students);
    ODStageContext context;
    context.snapshot.usageSummaries = {usage};
    return context;
}

TEST(ODChatUsageBlock, SummariesWithoutStudentsGiveOneLine)
{
    ODStageContext context = withStudents({});
    context.snapshot.usageSummaries << context.snapshot.usageSummaries.first();
    EXPECT_EQ(ODChatContext::usageBlock(context), QStringList{u"USAGE: no per-user rows reported."_s});
    EXPECT_EQ(ODChatContext::usageBlock(ODStageContext{}), QStringList{u"USAGE: no per-user rows reported."_s});
}

TEST(ODChatUsageBlock, TheSameTopUserOnCPUAndGPUGivesNoHighestCPULine)
{
    const QStringList lines = ODChatContext::usageBlock(
        withStudents({test::briefStudent(u"ann"_s, 1, 90, 30), test::briefStudent(u"ben"_s, 0, 10, 5)}, 14));
    EXPECT_EQ(lines.first(), u"USERS: 2 over the last 14d · 1 with live processes"_s);
    EXPECT_EQ(lines.size(), 4);
    EXPECT_TRUE(linesStartingWith(lines, u"  highest CPU:"_s).isEmpty());
}

TEST(ODChatUsageBlock, ADifferentTopCPUUserFollowsAfterFiveSpaces)
{
    const QStringList lines = ODChatContext::usageBlock(
        withStudents({test::briefStudent(u"ann"_s, 1, 90, 30), test::briefStudent(u"ben"_s, 0, 100, 5)}));
    EXPECT_EQ(lines.last(),
              u"  highest CPU:     ben procs 0 (train 0) cpu 100% mem 12.2 GB vram 5.0 GB logins 4 last - "
              u"| -"_s);
}

TEST(ODChatUsageBlock, StudentLinesFillAbsencesAndCutTheCommand)
{
    StudentUsage student = test::briefStudent(u"ann\nx"_s, 2, 33.5, 1.25);
    student.lastLogin = u"ann pts/0\nstill logged in"_s;
    student.activeCommands = {QString(80, u'c')};
    EXPECT_EQ(
        ODChatContext::studentLine(student),
        u"    ann x procs 2 (train 1) cpu 34% mem 12.2 GB vram 1.2 GB logins 4 last ann pts/0 still logged in | "_s
            + QString(60, u'c') + u"…"_s);
}

// ---- controls and inference ------------------------------------------------------------------------

TEST(ODChatControlsBlock, WithoutManagersAgentsOrRecordersIsThePageLineAndTheAlerts)
{
    ODStageContext context = test::briefRichContext();
    context.snapshot.modelManagers.clear();
    context.snapshot.agentStatuses.clear();
    context.snapshot.recorderHealth.clear();
    const QStringList lines = ODChatContext::controlsBlock(context);
    EXPECT_EQ(lines.first(),
              u"CONTROLS PAGE also exposes start/stop/restart for the inference server and local-only "
              u"monitoring thresholds."_s);
    EXPECT_EQ(lines.mid(1), ODChatContext::alertBlock(context, 4));
}

TEST(ODChatControlsBlock, CountsAreCappedAndAnAgentWithoutLimitSaysSo)
{
    const QStringList lines = ODChatContext::controlsBlock(test::briefRichContext());
    EXPECT_EQ(linesStartingWith(lines, u"INFERENCE SERVER "_s).size(), 2);
    EXPECT_EQ(linesStartingWith(lines, u"AGENT "_s).size(), 3);
    EXPECT_EQ(linesStartingWith(lines, u"RECORDER "_s).size(), 2);
    EXPECT_TRUE(linesStartingWith(lines, u"AGENT cpu-box"_s).first().endsWith(u" limit -"_s));
}

ModelManager bareManager()
{
    ModelManager manager;
    manager.serverName = u"gpu-lab-a"_s;
    return manager;
}

ODStageContext withManagers(QList<ModelManager> managers)
{
    ODStageContext context;
    context.snapshot.modelManagers = std::move(managers);
    return context;
}

TEST(ODChatInferenceBlock, WithoutManagersIsOnlyTheNoticeEvenWithAlerts)
{
    ODStageContext context = test::briefRichContext();
    context.snapshot.modelManagers.clear();
    const QStringList lines = ODChatContext::inferenceBlock(context);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith(u"INFERENCE: no model-manager block in THIS BRIEF."_s));
}

TEST(ODChatInferenceBlock, AManagerWithNothingSetPrintsDashesAutoAndNoProfiles)
{
    const ODStageContext context = withManagers({bareManager()});
    EXPECT_EQ(ODChatContext::inferenceBlock(context),
              (QStringList{u"INFERENCE gpu-lab-a: running=false model=- configured=- tier=- profile=auto"_s,
                           u"  profiles: 0/0 downloaded"_s, u"ALERTS: none open."_s}));
    EXPECT_EQ(ODChatContext::controlsBlock(context).first(),
              u"INFERENCE SERVER gpu-lab-a: running=false model=- 0/0 profiles downloaded"_s);
}

TEST(ODChatInferenceBlock, ASelectedProfileOfZeroIsPrinted)
{
    ModelManager manager = bareManager();
    manager.selectedProfile = 0;
    EXPECT_TRUE(ODChatContext::inferenceBlock(withManagers({manager})).first().endsWith(u" profile=0"_s));
}

struct ReasonCase {
    const char* name;
    std::optional<QString> reason;
    QStringList lines;
};

class ODChatTierReason : public ::testing::TestWithParam<ReasonCase> { };

TEST_P(ODChatTierReason, ShowsOnlyWhenPresentAndCutAt120)
{
    ModelManager manager = bareManager();
    manager.tierReason = GetParam().reason;
    const QStringList lines = ODChatContext::inferenceBlock(withManagers({manager}));
    EXPECT_EQ(linesStartingWith(lines, u"  tier reason: "_s), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons,
    ODChatTierReason,
    ::testing::Values(ReasonCase{"Absent", std::nullopt, {}},
                      ReasonCase{"Empty", u""_s, {}},
                      ReasonCase{"Long", QString(200, u'r'), {u"  tier reason: "_s + QString(120, u'r') + u"…"_s}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ODChatInferenceBlock, ASeventyCharacterModelIsWholeHereAndCutInTheControlsBrief)
{
    const QString model = QString(70, u'm');
    ModelManager manager = bareManager();
    manager.model = model;
    const ODStageContext context = withManagers({manager});
    EXPECT_TRUE(ODChatContext::inferenceBlock(context).first().contains(u"model="_s + model + u" configured"_s));
    EXPECT_TRUE(ODChatContext::controlsBlock(context).first().contains(u"model="_s + QString(60, u'm') + u"… 0/0"_s));
}

// ---- lab story -------------------------------------------------------------------------------------

TEST(ODChatLabStoryBlock, WithoutEventsIsOneLineEvenWithStores)
{
    ODStageContext context = test::briefRichContext();
    context.snapshot.labEvents.clear();
    EXPECT_EQ(ODChatContext::labStoryBlock(context), QStringList{u"LAB EVENTS: none recorded in this snapshot."_s});
}

TEST(ODChatLabStoryBlock, TwelveEventsGiveTenNewestFirstWithTiesInSnapshotOrder)
{
    const BerlinZone zone;
    const QStringList lines = ODChatContext::labStoryBlock(test::briefRichContext());
    EXPECT_EQ(linesStartingWith(lines, u"LAB EVENT STORE "_s).size(), 2);
    EXPECT_EQ(lines[0], u"LAB EVENT STORE gpu-lab-a: 4812 events retained · only 12 exported into this snapshot"_s);
    const QStringList events = linesStartingWith(lines, u"  2026-"_s);
    ASSERT_EQ(events.size(), 10);
    EXPECT_TRUE(events[4].contains(u"] Event 4 —"_s)) << events[4].toStdString();
    EXPECT_TRUE(events[5].contains(u"] Event 5 —"_s)) << events[5].toStdString();
    EXPECT_EQ(lines.last(), u"    (+2 more events not shown — these are the extremes only)"_s);
}

TEST(ODChatLabStoryBlock, MessagesAndCategoriesStayOnOneCutLine)
{
    ODStageContext context;
    LabEvent event;
    event.timestamp = test::briefNow();
    event.category = u"gpu\nxid"_s;
    event.title = u"T"_s;
    event.message = QString(50, u'a') + u"\n"_s + QString(99, u'b');
    context.snapshot.labEvents = {event};
    const QString line = ODChatContext::labStoryBlock(context).last();
    EXPECT_TRUE(line.endsWith(u"[info/gpu xid] T — "_s + QString(50, u'a') + u' ' + QString(49, u'b') + u"…"_s))
        << line.toStdString();
}

} // namespace
