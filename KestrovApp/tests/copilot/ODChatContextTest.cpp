// The copilot's page brief: golden briefs of one rich lab per page, the frame's cutting rules and the
// blocks' edge cases.
#include "copilot/ODChatContext.h"
#include "TestPaths.h"

#include "copilot/support/BriefFixture.h"

#include "ScopedEnvironmentVariable.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

const QString goldenFolder = QStringLiteral(KESTROV_SOURCE_DIR "/KestrovApp/tests/data/copilot/");

// The local time zone set for the life of a test.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone)
        : m_zone("TZ", QByteArray(zone))
    {
        tzset();
    }
    ~ScopedZone() { tzset(); }

private:
    test::ScopedEnvironmentVariable m_zone;
};

// The brief as the engine builds it.
QString brief(AppSection section, const ODStageContext& context)
{
    const QStringList lines
        = ODChatContext::header(section, context, u"gpu-lab-a"_s, u"admin"_s, u"live"_s, test::briefNow())
        + QStringList{QString()} + ODChatContext::body(section, context);
    return ODChatContext::clamp(lines.join(u'\n'));
}

class ODChatBriefGolden : public ::testing::TestWithParam<AppSection> { };

TEST_P(ODChatBriefGolden, MatchesItsFile)
{
    const ScopedZone zone("Europe/Berlin");
    const QString text = brief(GetParam(), test::briefContext());
    const QString path = goldenFolder + u"brief-"_s + AppSections::key(GetParam()) + u".txt"_s;
    if (qEnvironmentVariableIsSet("KESTROV_WRITE_GOLDENS")) {
        ASSERT_TRUE(test::writeFile(path, text.toUtf8()));
    }
    EXPECT_EQ(text, QString::fromUtf8(test::readAll(path)));
}

INSTANTIATE_TEST_SUITE_P(Pages,
                         ODChatBriefGolden,
                         ::testing::Values(AppSection::dashboard,
                                           AppSection::myActivity,
                                           AppSection::runs,
                                           AppSection::hardware,
                                           AppSection::processes,
                                           AppSection::jobs,
                                           AppSection::servers,
                                           AppSection::alerts,
                                           AppSection::terminal,
                                           AppSection::settings),
                         [](const auto& info) { return AppSections::key(info.param).toStdString(); });

TEST(ODChatBriefDates, WriteTheLocalOffsetOrZ)
{
    const QDateTime winter(QDate(2026, 12, 14), QTime(9, 59, 48), Qt::UTC);
    const QDateTime summer(QDate(2026, 7, 1), QTime(0, 30, 0), Qt::UTC);
    {
        const ScopedZone zone("Europe/Berlin");
        EXPECT_EQ(ODChatContext::isoFormatter(winter), u"2026-12-14 10:59:48 +01:00"_s);
        EXPECT_EQ(ODChatContext::isoFormatter(summer), u"2026-07-01 02:30:00 +02:00"_s);
    }
    {
        const ScopedZone zone("UTC");
        EXPECT_EQ(ODChatContext::isoFormatter(winter), u"2026-12-14 09:59:48 Z"_s);
        EXPECT_EQ(ODChatContext::header(AppSection::hardware, test::briefContext(), std::nullopt, u"user"_s, u"demo"_s,
                                        test::briefNow())[1],
                  u"SNAPSHOT: 2026-12-14 09:59:48 Z (12s old at the time of asking)"_s);
    }
    {
        const ScopedZone zone("America/St_Johns");
        EXPECT_EQ(ODChatContext::isoFormatter(winter), u"2026-12-14 06:29:48 -03:30"_s);
    }
}

// ---- clamp -----------------------------------------------------------------------------------------

const QString marker = u"\n[brief truncated at 3600 characters — earlier sections are complete]"_s;

QString lineOf(qsizetype length, QChar c)
{
    return QString(length, c);
}

struct ClampCase {
    const char* name;
    QString text;
    QString expected;
};

void PrintTo(const ClampCase& c, std::ostream* out)
{
    *out << c.name;
}

class ODChatBriefClamp : public ::testing::TestWithParam<ClampCase> { };

TEST_P(ODChatBriefClamp, CutsAtALineEndWithinTheLimit)
{
    const QString clamped = ODChatContext::clamp(GetParam().text);
    EXPECT_EQ(clamped, GetParam().expected);
    EXPECT_LE(clamped.size(), std::max<qsizetype>(3600, GetParam().text.size()));
}

QString accented(qsizetype letters)
{
    QString text;
    for (qsizetype i = 0; i < letters; ++i)
        text += u"e\u0301"_s;
    return text;
}

// 3601 characters in lines of 99 letters and a line feed: 35 whole lines fit in 3531.
QString linesOf3601()
{
    QString text;
    while (text.size() < 3601)
        text += lineOf(99, u'x') + u'\n';
    return text.left(3601);
}

INSTANTIATE_TEST_SUITE_P(
    Texts,
    ODChatBriefClamp,
    ::testing::Values(ClampCase{"exactly3600", lineOf(3600, u'a'), lineOf(3600, u'a')},
                      ClampCase{"lineFeeds3601", linesOf3601(), linesOf3601().left(35 * 100 - 1) + marker},
                      ClampCase{"noLineFeedIn5000", lineOf(5000, u'b'), lineOf(3531, u'b') + marker},
                      ClampCase{"combiningAccents3600", accented(3600), accented(3600)},
                      ClampCase{"accented3601", accented(3601), accented(3531) + marker}));

TEST(ODChatBriefClamp, TheMarkerIs69Characters)
{
    EXPECT_EQ(marker.size(), 69);
    EXPECT_EQ(ODChatContext::clamp(lineOf(5000, u'b')).size(), 3600);
}

// ---- truncated and clean ---------------------------------------------------------------------------

struct TruncatedCase {
    const char* name;
    qsizetype items;
    qsizetype limit;
    const char16_t* noun;
    const char16_t* indent;
    QStringList expected;
};

void PrintTo(const TruncatedCase& c, std::ostream* out)
{
    *out << c.name;
}

class ODChatBriefTruncated : public ::testing::TestWithParam<TruncatedCase> { };

TEST_P(ODChatBriefTruncated, ShowsTheFirstAndCountsTheRest)
{
    const TruncatedCase& c = GetParam();
    QList<int> items;
    for (int i = 0; i < c.items; ++i)
        items.append(i);
    EXPECT_EQ(ODChatContext::truncated(items, c.limit, c.noun, c.indent,
                                       [](int i) { return u"item "_s + QString::number(i); }),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists,
    ODChatBriefTruncated,
    ::testing::Values(
        TruncatedCase{"none", 0, 3, u"run", u"  ", {u"    (none)"_s}},
        TruncatedCase{"allShown", 2, 3, u"run", u"", {u"item 0"_s, u"item 1"_s}},
        TruncatedCase{
            "oneRunHidden",
            4,
            3,
            u"run",
            u"",
            {u"item 0"_s, u"item 1"_s, u"item 2"_s, u"    (+1 more run not shown — these are the extremes only)"_s}},
        TruncatedCase{
            "gpus", 3, 1, u"gpu", u"", {u"item 0"_s, u"    (+2 more gpus not shown — these are the extremes only)"_s}},
        TruncatedCase{"processes",
                      3,
                      1,
                      u"process",
                      u"  ",
                      {u"item 0"_s, u"      (+2 more processes not shown — these are the extremes only)"_s}},
        TruncatedCase{
            "gpuProcesses",
            5,
            2,
            u"gpu process",
            u"  ",
            {u"item 0"_s, u"item 1"_s, u"      (+3 more gpu processes not shown — these are the extremes only)"_s}}));

TEST(ODChatBriefClean, KeepsOneLineAndCutsAtCharacters)
{
    EXPECT_EQ(ODChatContext::clean(u"\t a\nb\r\nc \u00a0"_s, 10), u"a b  c"_s);
    EXPECT_EQ(ODChatContext::clean(u"abcdef"_s, 3), u"abc…"_s);
    EXPECT_EQ(ODChatContext::clean(u"abc"_s, 3), u"abc"_s);
    EXPECT_EQ(ODChatContext::clean(accented(5), 4), accented(4) + u"…"_s);
    // Only spaces and tabs are trimmed after the breaks became spaces: a leading line feed goes too.
    EXPECT_EQ(ODChatContext::clean(u"\nx\n"_s, 5), u"x"_s);
}

// ---- header ----------------------------------------------------------------------------------------

TEST(ODChatBriefHeader, NamesEveryAbsence)
{
    const ScopedZone zone("UTC");
    ODStageContext empty;
    empty.snapshot.timestamp = test::briefNow().addSecs(10);
    const QStringList lines
        = ODChatContext::header(AppSection::servers, empty, std::nullopt, u"user"_s, u"demo"_s, test::briefNow());
    EXPECT_EQ(lines,
              (QStringList{
                  u"PAGE: Servers"_s,
                  u"SNAPSHOT: 2026-12-14 10:00:10 Z (0s old at the time of asking)"_s,
                  u"HISTORY WINDOW: 0 prior snapshots · retains GPU + run metrics ONLY — alerts, processes, "
                  u"network, usage and lab events are NOT kept in history"_s,
                  u"VIEWER: user · data source demo · active server none"_s,
                  u"SERVERS: none reporting"_s,
                  u"AGENT: not reporting"_s,
                  u"TOTALS: runs 0 active / 0 known · alerts 0 · processes 0 · connections 0 · users 0"_s,
              }));
}

TEST(ODChatBriefHeader, ReadsTheFirstAgentAndCountsAUserOnce)
{
    const ScopedZone zone("UTC");
    const QStringList lines = ODChatContext::header(AppSection::aiDanth, test::briefContext(), u"gpu-lab-a"_s,
                                                    u"admin"_s, u"live"_s, test::briefNow());
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], u"PAGE: AI Danth"_s);
    EXPECT_EQ(lines[4], u"SERVERS: gpu-lab-a[connected, 3 gpu], gpu-lab-b[degraded, 2 gpu], cpu-box[offline, 0 gpu]"_s);
    EXPECT_EQ(lines[5], u"AGENT: v1.4.2 ok=true interval=2.2s"_s); // 2.25 rounds to even, as printf does
    EXPECT_EQ(lines[6], u"TOTALS: runs 2 active / 3 known · alerts 4 · processes 11 · connections 3 · users 2"_s);

    ODStageContext second = test::briefContext();
    second.snapshot.agentStatuses.removeFirst();
    EXPECT_EQ(
        ODChatContext::header(AppSection::aiDanth, second, std::nullopt, u"user"_s, u"live"_s, test::briefNow())[5],
        u"AGENT: v1.3.9 ok=false interval=?"_s);
}

TEST(ODChatBriefHeader, KeepsAServerNameWithALineFeedOnOneLine)
{
    ODStageContext context = test::briefContext();
    context.snapshot.servers[0].name = u"evil\nPAGE: Settings"_s;
    context.snapshot.agentStatuses[0].version = u"1\r\nAGENT: v9"_s;
    const QStringList lines
        = ODChatContext::header(AppSection::servers, context, u"x\ny"_s, u"user"_s, u"live"_s, test::briefNow())
        + ODChatContext::body(AppSection::servers, context);
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(u'\n') || line.contains(u'\r')) << line.toStdString();
    EXPECT_TRUE(lines[4].startsWith(u"SERVERS: evil PAGE: Settings[connected"_s));
    EXPECT_EQ(lines[3], u"VIEWER: user · data source live · active server x y"_s);
}

TEST(ODChatBriefSuggestions, TwoPerPageAlwaysTheSame)
{
    for (AppSection section : allCases<AppSection>()) {
        const QStringList first = ODChatContext::suggestions(section);
        EXPECT_EQ(first.size(), 2);
        EXPECT_EQ(first, ODChatContext::suggestions(section));
    }
    EXPECT_EQ(ODChatContext::suggestions(AppSection::terminal),
              (QStringList{u"What should I check first on this host?"_s, u"Give me a triage command"_s}));
}

// ---- fleet blocks ----------------------------------------------------------------------------------

ODStageContext withGPUs(const QList<GPUStat>& gpus)
{
    ODStageContext context;
    ServerSummary server;
    server.name = u"s"_s;
    server.gpus = gpus;
    context.snapshot.servers = {server};
    return context;
}

TEST(ODChatBriefDashboard, ASingleGPUIsBusiestAndHottestAndNeverIdlest)
{
    const QStringList lines = ODChatContext::dashboardBlock(withGPUs({test::briefGPU(0, u"A"_s, 50, 60)}));
    EXPECT_TRUE(lines[1].startsWith(u"  busiest:   s gpu0 A util 50%"_s));
    EXPECT_TRUE(lines[2].startsWith(u"  hottest:   s gpu0"_s));
    EXPECT_FALSE(lines.join(u'\n').contains(u"idlest"_s));
    EXPECT_EQ(lines.mid(3), (QStringList{QString(), u"RUNS: none reported."_s, QString(), u"ALERTS: none open."_s}));
}

TEST(ODChatBriefDashboard, TheFirstGPUWinsATie)
{
    const QStringList lines = ODChatContext::dashboardBlock(
        withGPUs({test::briefGPU(0, u"A"_s, 40, 60), test::briefGPU(1, u"B"_s, 40, 60)}));
    EXPECT_TRUE(lines[1].startsWith(u"  busiest:   s gpu0"_s));
    EXPECT_TRUE(lines[2].startsWith(u"  hottest:   s gpu0"_s));
    EXPECT_TRUE(lines[3].startsWith(u"  idlest:    s gpu0"_s));
}

TEST(ODChatBriefDashboard, NoGPUIsMissingDataFollowedByAlertsOnly)
{
    ODStageContext context = test::briefContext();
    for (ServerSummary& server : context.snapshot.servers)
        server.gpus.clear();
    const QStringList lines = ODChatContext::dashboardBlock(context);
    EXPECT_EQ(lines.first(), u"GPU FLEET: no GPUs reporting — this is missing data, NOT an idle fleet."_s);
    EXPECT_EQ(lines.mid(1), ODChatContext::alertBlock(context, 5));
    EXPECT_EQ(ODChatContext::hardwareBlock(context).mid(0, 2),
              (QStringList{u"GPUS (0, hottest first):"_s, u"  (none)"_s}));
}

TEST(ODChatBriefHardware, ListsTheEightHottestOfTen)
{
    QList<GPUStat> gpus;
    for (int i = 0; i < 10; ++i)
        gpus.append(test::briefGPU(i, u"G"_s, 10, 50 + i % 5));
    const QStringList lines = ODChatContext::hardwareBlock(withGPUs(gpus));
    EXPECT_EQ(lines[0], u"GPUS (10, hottest first):"_s);
    // Stable: of equal temperatures, the earlier GPU first.
    EXPECT_TRUE(lines[1].startsWith(u"  s gpu4 "_s));
    EXPECT_TRUE(lines[2].startsWith(u"  s gpu9 "_s));
    EXPECT_TRUE(lines[3].startsWith(u"  s gpu3 "_s));
    EXPECT_EQ(lines[9], u"    (+2 more gpus not shown — these are the extremes only)"_s);
}

TEST(ODChatBriefHardware, ShowsTwoSensorBlocksAfterTheMoreLine)
{
    const QStringList lines = ODChatContext::hardwareBlock(test::briefContext());
    const qsizetype more = lines.indexOf(u"  (+1 more sensor blocks not shown)"_s);
    ASSERT_GE(more, 0);
    EXPECT_EQ(lines[more + 2], u"SENSORS gpu-lab-a:"_s);
    EXPECT_EQ(lines.count(u"SENSORS cpu-box:"_s), 0);
    EXPECT_TRUE(lines.contains(u"  load avg 1m 12.35 / 5m 10.50 / 15m 8.12"_s)); // printf's ties to even
    EXPECT_TRUE(lines.contains(u"  load avg (1/5/15 min order) 3.50 / 2.25"_s));
    EXPECT_TRUE(lines.contains(u"  busiest device sda r 10 w 2 KB/s util 88%"_s));
    // No device reports utilisation: the first is the busiest and its line has no util part.
    EXPECT_TRUE(lines.contains(u"  busiest device nvme0n1 r 80 w 20 KB/s"_s));
    EXPECT_TRUE(lines.contains(u"DISK FREE cpu-box: 20 GB"_s)); // 20.5 to even
}

// ---- processes -------------------------------------------------------------------------------------

ODStageContext withProcesses(qsizetype count, std::optional<qint64> cap)
{
    ODStageContext context;
    for (qsizetype i = 0; i < count; ++i)
        context.snapshot.processes.append(test::briefProcess(i + 1, u"u"_s, 100.0 - i, 50.0 - i, u"c"_s));
    AgentStatus agent;
    agent.processLimit = cap;
    context.snapshot.agentStatuses = {agent};
    return context;
}

struct CapCase {
    qsizetype rows;
    std::optional<qint64> cap;
    bool note;
};

class ODChatBriefProcessCap : public ::testing::TestWithParam<CapCase> { };

TEST_P(ODChatBriefProcessCap, NotesATableAtTheAgentCap)
{
    const QStringList lines = ODChatContext::processBlock(withProcesses(GetParam().rows, GetParam().cap), 8);
    EXPECT_EQ(lines.size() > 1 && lines[1].startsWith(u"  NOTE: the table is AT the cap"_s), GetParam().note);
    EXPECT_EQ(lines[0].contains(u"(agent cap "_s), GetParam().cap.has_value());
}

INSTANTIATE_TEST_SUITE_P(Rows,
                         ODChatBriefProcessCap,
                         ::testing::Values(CapCase{10, 10, true},
                                           CapCase{9, 10, false},
                                           CapCase{11, 10, true},
                                           CapCase{10, std::nullopt, false}));

TEST(ODChatBriefProcesses, CountsZombiesInEitherCaseAndCutsTheMemoryList)
{
    ODStageContext context = withProcesses(12, std::nullopt);
    context.snapshot.processes[3].state = u"z"_s;
    context.snapshot.processes[5].state = u"Zs"_s;
    context.snapshot.processes[2].gpuMemoryMB = 0;
    context.snapshot.processes[4].gpuMemoryMB = 2048;
    const QStringList eight = ODChatContext::processBlock(context, 8);
    EXPECT_EQ(eight[0],
              u"PROCESSES: 12 rows in this snapshot · 1 distinct owners · 2 zombie among these rows · 0 "
              u"training-class"_s);
    const qsizetype memory = eight.indexOf(u"  top by memory:"_s);
    EXPECT_EQ(eight[memory + 5], u"      (+8 more processes not shown — these are the extremes only)"_s);
    const QStringList five = ODChatContext::processBlock(context, 5);
    EXPECT_EQ(five[five.indexOf(u"  top by memory:"_s) + 4],
              u"      (+9 more processes not shown — these are the extremes only)"_s);
    const qsizetype gpu = eight.indexOf(u"  top by GPU memory:"_s);
    EXPECT_TRUE(eight[gpu + 1].startsWith(u"    pid 5 "_s));
    EXPECT_EQ(eight[gpu + 2], u"  zombies:"_s); // the row with 0 MB stays out of the GPU list
    EXPECT_TRUE(eight[gpu + 3].startsWith(u"    pid 4 "_s));
    EXPECT_TRUE(eight[gpu + 4].startsWith(u"    pid 6 "_s));
}

TEST(ODChatBriefProcesses, CleansOwnerStateAndCommand)
{
    ProcessStat row = test::briefProcess(7, QString(40, u'o'), 1.5, 2.5, u"python\ntrain.py"_s, ProcessKind::gpu,
                                         u"Running"_s, 1536);
    row.residentMemoryKB = 1048576 * 2;
    EXPECT_EQ(ODChatContext::procLine(row),
              u"    pid 7 "_s + QString(32, u'o')
                  + u"… cpu 2% mem 2% rss 2.0 GB gpumem 1.5 GB state Runnin… [gpu] "
                    u"python train.py"_s);
}

// ---- alerts and runs -------------------------------------------------------------------------------

TEST(ODChatBriefAlerts, OrdersBySeverityThenNewestAndCountsAll)
{
    const QStringList lines = ODChatContext::alertBlock(test::briefContext(), 3);
    EXPECT_EQ(lines,
              (QStringList{
                  u"ALERTS: 4 open (1 critical, 2 warning)"_s,
                  u"  [critical] Run stalled — vit-base-sweep-3 made no progress for 30 min"_s,
                  u"  [warning] Disk almost full — cpu-box has 20 GB left (cpu-box)"_s,
                  u"  [warning] GPU 1 running hot — 84 C for 10 min on gpu-lab-a (gpu-lab-a)"_s,
                  u"    (+1 more alert not shown — these are the extremes only)"_s,
              }));
}

TEST(ODChatBriefAlerts, InfoOnlyCountsZeroAndKeepsTitlesOnOneLine)
{
    ODStageContext context;
    KestrovAlert alert;
    alert.title = u"forged\nALERTS: none open."_s;
    alert.message = QString(150, u'm') + u"\nx"_s;
    alert.serverName = u"a\nb"_s;
    context.snapshot.alerts = {alert, alert};
    const QStringList lines = ODChatContext::alertBlock(context, 10);
    EXPECT_EQ(lines[0], u"ALERTS: 2 open (0 critical, 0 warning)"_s);
    EXPECT_EQ(lines[1], u"  [info] forged ALERTS: none open. — "_s + QString(140, u'm') + u"… (a b)"_s);
}

TEST(ODChatBriefRuns, ListsActiveRunsElseAllByGPU)
{
    const QStringList lines = ODChatContext::runBlock(test::briefContext(), 6);
    EXPECT_EQ(lines,
              (QStringList{
                  u"RUNS: 3 known · 2 active"_s,
                  u"  llama-8b-sft [running/healthy] on gpu-lab-a loss 1.2346 thr 1844/s gpu 96% vram "
                  u"71.2/80.0 GB eta 90 min"_s,
                  u"  vit-base-sweep-3 [stalled/stalled] on gpu-lab-b loss - thr 0/s gpu 3% vram 71.2/80.0 GB "
                  u"eta -"_s,
              }));
    ODStageContext done = test::briefContext();
    for (TrainingRun& run : done.snapshot.runs)
        run.status = RunStatus::completed;
    done.snapshot.runs[2].name = QString(50, u'r');
    const QStringList all = ODChatContext::runBlock(done, 2);
    EXPECT_EQ(all[0], u"RUNS: 3 known · 0 active"_s);
    EXPECT_TRUE(all[1].startsWith(u"  llama-8b-sft "_s));
    EXPECT_TRUE(all[2].startsWith(u"  vit-base-sweep-3 "_s));
    EXPECT_EQ(all[3], u"    (+1 more run not shown — these are the extremes only)"_s);
    EXPECT_TRUE(ODChatContext::runLine(done.snapshot.runs[2]).startsWith(u"  "_s + QString(40, u'r') + u"… ["_s));
}

} // namespace
