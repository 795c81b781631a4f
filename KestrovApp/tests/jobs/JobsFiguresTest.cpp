#include "screens/jobs/JobsFigures.h"

#include "JobsFixtures.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/jobs/ODJobColumns.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace jobs_test;
using Content = ODJobsContent;

TEST(JobsFigures, ContentFollowsServerRowsErrorAndLoadingInThatOrder)
{
    const std::optional<QString> none;
    const std::optional<QString> failed = QStringLiteral("The SSH command timed out.");
    struct Case {
        bool server;
        bool jobs;
        std::optional<QString> error;
        bool loading;
        Content content;
    };
    const QList<Case> cases = {
        {false, true, failed, true, Content::noServer},   {false, false, none, false, Content::noServer},
        {true, false, none, true, Content::loading},      {true, false, none, false, Content::empty},
        {true, false, failed, true, Content::loadFailed}, {true, false, failed, false, Content::loadFailed},
        {true, true, none, true, Content::table},         {true, true, failed, false, Content::table},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JobsFigures::content(c.server, c.jobs, c.error, c.loading), c.content)
            << c.server << c.jobs << c.error.has_value() << c.loading;
}

TEST(JobsFigures, NoticesOfTheContentStates)
{
    const QString idle = QStringLiteral("No jobs are queued or running on the gpu partition right now.");
    const QString error = QStringLiteral("SSH exited with code 127: bash: squeue: command not found");
    EXPECT_EQ(
        JobsFigures::notice(Content::noServer, std::nullopt),
        (ODJobsNotice{
            QStringLiteral("No server connected"),
            QStringLiteral(
                "Add a server with the first-run wizard or in ~/.kestrov/servers.json to see the SLURM queue.")}));
    EXPECT_EQ(JobsFigures::notice(Content::loading, std::nullopt),
              (ODJobsNotice{QStringLiteral("Loading queue…"), idle}));
    EXPECT_EQ(JobsFigures::notice(Content::empty, std::nullopt),
              (ODJobsNotice{QStringLiteral("Queue is empty"), idle}));
    EXPECT_EQ(JobsFigures::notice(Content::loadFailed, error),
              (ODJobsNotice{QStringLiteral("Couldn't load the queue"), error}));
    EXPECT_EQ(JobsFigures::notice(Content::table, error), std::nullopt);
}

TEST(JobsFigures, ErrorLineHoldsTheFailedCancelAndAFetchErrorOnlyUnderRows)
{
    const QString fetch = QStringLiteral("The SSH command timed out.");
    const QString cancel = QStringLiteral("SSH exited with code 1: scancel: error: Kill job error");
    EXPECT_EQ(JobsFigures::errorLine(Content::table, fetch, std::nullopt), fetch);
    EXPECT_EQ(JobsFigures::errorLine(Content::loadFailed, fetch, std::nullopt), std::nullopt);
    EXPECT_EQ(JobsFigures::errorLine(Content::table, std::nullopt, cancel), cancel);
    EXPECT_EQ(JobsFigures::errorLine(Content::table, fetch, cancel), cancel + u'\n' + fetch);
    EXPECT_EQ(JobsFigures::errorLine(Content::empty, std::nullopt, cancel), cancel);
    EXPECT_EQ(JobsFigures::errorLine(Content::noServer, fetch, cancel), std::nullopt);
    EXPECT_EQ(JobsFigures::errorLine(Content::table, std::nullopt, std::nullopt), std::nullopt);
}

TEST(JobsFigures, SubtitleNamesTheActiveServerAndThePartitionOnceItsQueueWasRead)
{
    ServerConfig server;
    server.name = QStringLiteral("gpu-lab-a");
    EXPECT_EQ(JobsFigures::subtitle(server, true), QStringLiteral("SLURM queue · partition gpu · gpu-lab-a"));
    EXPECT_EQ(JobsFigures::subtitle(server, false), QStringLiteral("SLURM queue · gpu-lab-a"));
    EXPECT_EQ(JobsFigures::subtitle(std::nullopt, false), QStringLiteral("SLURM queue · no server connected"));
}

// A queue that could not be read (the server is down, or has no SLURM) gives no figure at all, whatever size the
// partition had: neither allocated nor free GPUs.
TEST(JobsFigures, StripGivesNoFigureWhileTheQueueWasNotRead)
{
    for (const std::optional<qint64> total : {std::optional<qint64>(), std::optional<qint64>(8)}) {
        const ODJobsStrip strip = JobsFigures::strip({job("1", "me", SlurmJobState::running, 2)}, false, total);
        EXPECT_EQ(strip.slotCount, 0);
        EXPECT_EQ(strip.filled, 0);
        EXPECT_EQ(strip.text, QStringLiteral("GPU allocation unknown · queue not read"));
    }
}

// The strip counts the running jobs of the shown partition, whoever owns them, against that partition's GPUs as SLURM
// reports them; while it reports none, the allocated GPUs stand alone, with no slots and no free count.
TEST(JobsFigures, StripCountsTheShownPartitionsRunningGPUsAgainstItsReportedTotal)
{
    const auto in = [](SlurmJob j, const char* partition) {
        j.partition = QString::fromUtf8(partition);
        return j;
    };
    struct Case {
        const char* what;
        QList<SlurmJob> jobs;
        std::optional<qint64> total;
        int slotCount;
        int filled;
        const char* text;
    };
    const QList<Case> cases = {
        {"no job, no report", {}, std::nullopt, 0, 0, "0 GPUs allocated · partition size unknown"},
        {"6 running GPUs of 4",
         {job("1", "me", SlurmJobState::running, 4), job("2", "me", SlurmJobState::running, 2)},
         4,
         4,
         4,
         "4/4 GPUs allocated · 0 free"},
        {"6 running GPUs, no report",
         {job("1", "me", SlurmJobState::running, 4), job("2", "me", SlurmJobState::running, 2)},
         std::nullopt,
         0,
         0,
         "6 GPUs allocated · partition size unknown"},
        {"pending only", {job("3", "me", SlurmJobState::pending, 4)}, 4, 4, 0, "0/4 GPUs allocated · 4 free"},
        {"other users' running jobs",
         {job("4", "kolbe", SlurmJobState::running, 1), job("5", "root", SlurmJobState::running, 2)},
         4,
         4,
         3,
         "3/4 GPUs allocated · 1 free"},
        {"completing, other and no GPU",
         {job("6", "me", SlurmJobState::completing, 2), job("7", "me", SlurmJobState::other, 2),
          job("8", "me", SlurmJobState::running, 0)},
         4,
         4,
         0,
         "0/4 GPUs allocated · 4 free"},
        {"another partition's running jobs",
         {in(job("9", "kolbe", SlurmJobState::running, 2), "cpu"), in(job("10", "me", SlurmJobState::running, 1), "")},
         4,
         4,
         0,
         "0/4 GPUs allocated · 4 free"},
        {"a reported 8",
         {job("11", "me", SlurmJobState::running, 3), in(job("12", "me", SlurmJobState::running, 4), "debug")},
         8,
         8,
         3,
         "3/8 GPUs allocated · 5 free"},
        {"a reported 0 counts as none",
         {job("13", "me", SlurmJobState::running, 1)},
         0,
         0,
         0,
         "1 GPUs allocated · partition size unknown"},
        {"a reported 64 in 16 slots, a partly held slot lit",
         {job("14", "me", SlurmJobState::running, 9)},
         64,
         16,
         3,
         "9/64 GPUs allocated · 55 free"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ODJobsStrip strip = JobsFigures::strip(c.jobs, true, c.total);
        EXPECT_EQ(strip.slotCount, c.slotCount);
        EXPECT_EQ(strip.filled, c.filled);
        EXPECT_EQ(strip.text, QString::fromUtf8(c.text));
    }
}

TEST(JobsFigures, StateLabelsAndColours)
{
    struct Case {
        SlurmJobState state;
        const char* label;
        QColor color;
    };
    const QList<Case> cases = {
        {SlurmJobState::running, "RUNNING", ODColor::green},
        {SlurmJobState::pending, "PENDING", ODColor::amber},
        {SlurmJobState::completing, "COMPLETING", ODColor::teal},
        {SlurmJobState::other, "other", ODColor::textDim},
    };
    for (const Case& c : cases) {
        const ODJobRowFigures row = JobsFigures::row(job("9", "me", c.state), false, false, true);
        EXPECT_EQ(row.stateLabel, QString::fromLatin1(c.label));
        EXPECT_EQ(row.stateColor, c.color) << c.label;
    }
}

TEST(JobsFigures, OwnIsTheExactUserNameCaseIncluded)
{
    EXPECT_TRUE(JobsFigures::isOwn(job("1", "nerith"), QStringLiteral("nerith")));
    EXPECT_FALSE(JobsFigures::isOwn(job("1", "Nerith"), QStringLiteral("nerith")));
    EXPECT_FALSE(JobsFigures::isOwn(job("1", "nerith "), QStringLiteral("nerith")));
    EXPECT_FALSE(JobsFigures::isOwn(job("1", ""), QStringLiteral("nerith")));
}

TEST(JobsFigures, RowTextsColoursAndTheActionCellInItsOrder)
{
    const SlurmJob mine = job("4242", "nerith", SlurmJobState::pending, 0, QStringLiteral("<b>x</b>"));
    const ODJobRowFigures own = JobsFigures::row(mine, true, false, true);
    EXPECT_EQ(own.id, "4242");
    EXPECT_EQ(own.user, "nerith");
    EXPECT_EQ(own.userColor, ODColor::tealSoft);
    EXPECT_EQ(own.name, "<b>x</b>");
    EXPECT_EQ(own.gpus, "0");
    EXPECT_EQ(own.gpusColor, ODColor::textDim);
    EXPECT_EQ(own.times, "1:02:03 / 2:57:57");
    EXPECT_EQ(own.logToolTip, "Tail the log of job 4242");
    EXPECT_EQ(own.cancelToolTip, "Cancel job 4242");

    const ODJobRowFigures other = JobsFigures::row(job("7", "kolbe", SlurmJobState::running, 2), false, false, true);
    EXPECT_EQ(other.userColor, ODColor::textData);
    EXPECT_EQ(other.gpus, "2");
    EXPECT_EQ(other.gpusColor, ODColor::cyan);

    struct Case {
        bool own;
        bool canceling;
        bool actionable;
        ODJobAction action;
    };
    const QList<Case> cases = {
        {true, false, true, ODJobAction::buttons},   {true, true, true, ODJobAction::canceling},
        {true, true, false, ODJobAction::canceling}, {true, false, false, ODJobAction::none},
        {false, false, true, ODJobAction::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JobsFigures::row(mine, c.own, c.canceling, c.actionable).action, c.action)
            << c.own << c.canceling << c.actionable;
}

TEST(JobsFigures, RowBackgroundTintsOwnAndHoveredRows)
{
    EXPECT_EQ(JobsFigures::rowBackground(true, true), ODColor::withOpacity(ODColor::teal, 0.12));
    EXPECT_EQ(JobsFigures::rowBackground(true, false), ODColor::withOpacity(ODColor::teal, 0.05));
    EXPECT_EQ(JobsFigures::rowBackground(false, true), ODColor::withOpacity(ODColor::teal, 0.06));
    EXPECT_EQ(JobsFigures::rowBackground(false, false).alpha(), 0);
}

TEST(JobsFigures, OnlyTheNameColumnGrowsAndNeverBelowSixty)
{
    const qreal narrow = ODJobColumns::minimumWidth();
    const QList<QRectF> least = ODJobColumns::cells(QRectF(0, 0, narrow - 100, 40));
    EXPECT_EQ(least[ODJobColumns::nameColumn].width(), 60);
    const QList<QRectF> wide = ODJobColumns::cells(QRectF(0, 0, narrow + 300, 40));
    for (int i = 0; i < ODJobColumns::count; ++i)
        EXPECT_EQ(wide[i].width(), i == ODJobColumns::nameColumn ? 360 : ODJobColumns::widths[i]) << i;
    EXPECT_EQ(wide.first().left(), 16);
    EXPECT_EQ(wide.last().right(), narrow + 300 - 16);
}

// SLURM writes a day or more as "D-HH:MM:SS": the elapsed and left pair of a job weeks long fits its column whole
// in the table's figure face.
TEST(JobsFigures, TheTimesOfAJobWeeksLongFitTheirColumn)
{
    const QString longest = QStringLiteral("29-23:59:59 / 29-23:59:59");
    const qreal needed = QFontMetricsF(ODFont::mono(11)).horizontalAdvance(longest);
    EXPECT_LE(needed, ODJobColumns::widths[5]) << needed;
}

} // namespace
} // namespace kestrov
