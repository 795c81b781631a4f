#include "screens/jobs/SubmitWizardFigures.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>

namespace kestrov {
namespace {

namespace F = SubmitWizardFigures;

class SubmitWizardFigures : public ::testing::Test {
protected:
    // Before the first wall time is formatted, which fixes the zone for the process.
    static void SetUpTestSuite()
    {
        qputenv("TZ", "UTC");
        tzset();
    }
};

TEST_F(SubmitWizardFigures, CanSubmitWithTheActiveModesTextOnlyWhenIdleWithAServer)
{
    struct Case {
        bool script;
        const char* command;
        const char* scriptPath;
        bool submitting;
        bool server;
        bool can;
    };
    const QList<Case> cases = {
        {false, "python train.py", "", false, true, true},
        {false, " \n\t ", "~/train.sh", false, true, false}, // only the active mode's text counts
        {false, "", "~/train.sh", false, true, false},
        {true, "python train.py", "", false, true, false},
        {true, "", "~/train.sh", false, true, true},
        {true, "", "  \n", false, true, false},
        {false, "python train.py", "", true, true, false}, // one submission at a time
        {true, "", "~/train.sh", true, true, false},
        {false, "python train.py", "", false, false, false}, // no server
        {true, "", "~/train.sh", false, false, false},
        {false, "  x  ", "", false, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(F::canSubmit(c.script, QString::fromUtf8(c.command), QString::fromUtf8(c.scriptPath), c.submitting,
                               c.server),
                  c.can)
            << c.script << " '" << c.command << "' '" << c.scriptPath << "' " << c.submitting << c.server;
}

TEST_F(SubmitWizardFigures, HintsAskForTheActiveModesTextWhileItIsBlank)
{
    EXPECT_EQ(F::validationHint(false, QStringLiteral(" \n ")), QStringLiteral("a command is required"));
    EXPECT_EQ(F::validationHint(true, QString()), QStringLiteral("a script path is required"));
    EXPECT_EQ(F::validationHint(false, QStringLiteral("nvidia-smi")), std::nullopt);
    EXPECT_EQ(F::validationHint(true, QStringLiteral("~/train.sh")), std::nullopt);
}

TEST_F(SubmitWizardFigures, DefaultNameIsTheTrimmedUserOrJobAndTheLocalHourAndMinute)
{
    const QDateTime morning(QDate(2026, 3, 2), QTime(9, 7, 59));
    const QDateTime afternoon(QDate(2026, 3, 2), QTime(14, 32));
    const QDateTime midnight(QDate(2026, 3, 2), QTime(0, 0));
    struct Case {
        const char* user;
        QDateTime now;
        const char* name;
    };
    const QList<Case> cases = {
        {"u7", morning, "u7-0907"},   {"u7", afternoon, "u7-1432"},  {"  ", morning, "job-0907"},
        {"", afternoon, "job-1432"},  {" u7\n", morning, "u7-0907"}, {"u7", midnight, "u7-0000"},
        {"\t", midnight, "job-0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(F::defaultJobName(QString::fromUtf8(c.user), c.now), QString::fromUtf8(c.name)) << c.user;
    // A moment given in another zone is read on the local clock (UTC here).
    EXPECT_EQ(F::defaultJobName(QStringLiteral("u7"), QDateTime(QDate(2026, 3, 2), QTime(15, 2), QTimeZone(3600))),
              QStringLiteral("u7-1402"));
}

TEST_F(SubmitWizardFigures, ErrorsAreCutFromTheirFirstSbatchOn)
{
    struct Case {
        const char* description;
        const char* shown;
    };
    const QList<Case> cases = {
        {"The SSH command timed out.", "The SSH command timed out."},
        {"SSH exited with code 1: sbatch: error: Unable to open file /home/u7/nope.sh",
         "sbatch: error: Unable to open file /home/u7/nope.sh"},
        {"SSH exited with code 1: sbatch: error: Batch job submission failed\nsbatch: error: Invalid partition",
         "sbatch: error: Batch job submission failed\nsbatch: error: Invalid partition"},
        {"SSH exited with code 1: \n  sbatch: error: Requested time limit is invalid \n\n",
         "sbatch: error: Requested time limit is invalid"},
        {"  whole, with its spaces  ", "  whole, with its spaces  "},
        {"Sbatch: capitalised is no match", "Sbatch: capitalised is no match"},
        {"sbatch failed: nothing useful", "sbatch failed: nothing useful"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(F::errorText(QString::fromUtf8(c.description)), QString::fromUtf8(c.shown)) << c.description;
}

TEST_F(SubmitWizardFigures, ASubmissionSendsTrimmedValuesWithTheDefaultsForBlanks)
{
    const QString fallback = QStringLiteral("u7-1432");
    EXPECT_EQ(F::submission(false, QStringLiteral("  my run "), QStringLiteral(" python train.py\n"),
                            QStringLiteral("~/ignored.sh"), QStringLiteral(" ~/runs/a b "), 2, 12, fallback),
              (ODJobSubmission{false, QStringLiteral("my run"), QStringLiteral("python train.py"),
                               QStringLiteral("~/runs/a b"), 2, 12}));
    EXPECT_EQ(F::submission(true, QStringLiteral(" \n "), QStringLiteral("python ignored.py"),
                            QStringLiteral("\t~/train.sh "), QStringLiteral("   "), 1, 4, fallback),
              (ODJobSubmission{true, fallback, QStringLiteral("~/train.sh"), QStringLiteral("~"), 1, 4}));
    EXPECT_EQ(F::submission(false, QString(), QStringLiteral("x"), QString(), QString(), 4, 168, fallback).name,
              fallback);
}

TEST_F(SubmitWizardFigures, SubmittedRowsNameTheJobAsSent)
{
    const QString fallback = QStringLiteral("job-0907");
    const ODJobSubmission blankName = F::submission(false, QStringLiteral("   "), QStringLiteral("python train.py"),
                                                    QString(), QStringLiteral("~"), 1, 4, fallback);
    EXPECT_EQ(F::submittedRows(QStringLiteral("4711"), blankName),
              (ODConfigGridValue{{{QStringLiteral("Job ID"), QStringLiteral("4711")},
                                  {QStringLiteral("Name"), fallback},
                                  {QStringLiteral("GPUs"), QStringLiteral("1")},
                                  {QStringLiteral("Time limit"), QStringLiteral("4h")}},
                                 2}));
    const ODJobSubmission named{true, QStringLiteral("<b>sweep</b>"), QStringLiteral("~/s.sh"), QStringLiteral("~"), 4,
                                168};
    const ODConfigGridValue rows = F::submittedRows(QStringLiteral("12"), named);
    EXPECT_EQ(rows.rows[1].value, QStringLiteral("<b>sweep</b>"));
    EXPECT_EQ(rows.rows[2].value, QStringLiteral("4"));
    EXPECT_EQ(rows.rows[3].value, QStringLiteral("168h"));
}

TEST_F(SubmitWizardFigures, SubtitlePointsAtTheServer)
{
    EXPECT_EQ(F::subtitle(QStringLiteral("gpu-lab-a")), QStringLiteral("→ gpu-lab-a"));
    EXPECT_EQ(F::subtitle(std::nullopt), QString());
}

} // namespace
} // namespace kestrov
