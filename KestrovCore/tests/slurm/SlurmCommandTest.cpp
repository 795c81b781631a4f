#include "support/ShellProbe.h"

#include "slurm/SlurmClient.h"
#include "slurm/SlurmClientError.h"

#include <gtest/gtest.h>

using namespace kestrov;
using kestrov::test::ShellProbe;

namespace {

struct SubmitCase {
    const char* label;
    QString name;
    QString command;
    QString workingDir;
    qint64 gpus;
    qint64 timeHours;
    QString expected;
};

class SlurmSubmitCommand : public ::testing::TestWithParam<SubmitCase> { };

TEST_P(SlurmSubmitCommand, IsTheExactLine)
{
    const SubmitCase& c = GetParam();
    EXPECT_EQ(SlurmClient::submitCommand(c.name, c.command, c.workingDir, c.gpus, c.timeHours), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines,
    SlurmSubmitCommand,
    ::testing::Values(
        SubmitCase{"Plain", QStringLiteral("train"), QStringLiteral("python train.py"), QStringLiteral("/scratch/u1"),
                   2, 12,
                   QStringLiteral("sbatch --partition=gpu --gres=gpu:2 --time=12:00:00 --job-name='train' "
                                  "--chdir='/scratch/u1' --output='/scratch/u1'/'train'-%j.out "
                                  "--wrap='python train.py'")},
        SubmitCase{"ClampedUp", QStringLiteral("j"), QStringLiteral("true"), QStringLiteral("/d"), 0, 0,
                   QStringLiteral("sbatch --partition=gpu --gres=gpu:1 --time=1:00:00 --job-name='j' --chdir='/d' "
                                  "--output='/d'/'j'-%j.out --wrap='true'")},
        SubmitCase{"ClampedDown", QStringLiteral("j"), QStringLiteral("true"), QStringLiteral("/d"), 9, 500,
                   QStringLiteral("sbatch --partition=gpu --gres=gpu:4 --time=168:00:00 --job-name='j' --chdir='/d' "
                                  "--output='/d'/'j'-%j.out --wrap='true'")},
        SubmitCase{"NegativeClamped", QStringLiteral("j"), QStringLiteral("true"), QStringLiteral("/d"), -3, -1,
                   QStringLiteral("sbatch --partition=gpu --gres=gpu:1 --time=1:00:00 --job-name='j' --chdir='/d' "
                                  "--output='/d'/'j'-%j.out --wrap='true'")},
        SubmitCase{"QuoteInName", QStringLiteral("bob's run"), QStringLiteral("echo 'hi'"), QStringLiteral("/d"), 1, 4,
                   QStringLiteral("sbatch --partition=gpu --gres=gpu:1 --time=4:00:00 --job-name='bob'\\''s run' "
                                  "--chdir='/d' --output='/d'/'bob'\\''s run'-%j.out --wrap='echo '\\''hi'\\'''")},
        SubmitCase{"LoneTildeIsHome", QStringLiteral("j"), QStringLiteral("true"), QStringLiteral("~"), 1, 4,
                   QStringLiteral("sbatch --partition=gpu --gres=gpu:1 --time=4:00:00 --job-name='j' --chdir=\"$HOME\" "
                                  "--output=\"$HOME\"/'j'-%j.out --wrap='true'")},
        SubmitCase{
            "TildeSlashIsHome", QStringLiteral("j"), QStringLiteral("true"), QStringLiteral("~/runs/a b"), 1, 4,
            QStringLiteral("sbatch --partition=gpu --gres=gpu:1 --time=4:00:00 --job-name='j' "
                           "--chdir=\"$HOME\"'/runs/a b' --output=\"$HOME\"'/runs/a b'/'j'-%j.out --wrap='true'")},
        SubmitCase{"TildeUserStaysLiteral", QStringLiteral("j"), QStringLiteral("true"), QStringLiteral("~bob/x"), 1, 4,
                   QStringLiteral("sbatch --partition=gpu --gres=gpu:1 --time=4:00:00 --job-name='j' --chdir='~bob/x' "
                                  "--output='~bob/x'/'j'-%j.out --wrap='true'")},
        SubmitCase{"InnerTildeStaysLiteral", QStringLiteral("j"), QStringLiteral("true"), QStringLiteral("/a/~/b"), 1,
                   4,
                   QStringLiteral("sbatch --partition=gpu --gres=gpu:1 --time=4:00:00 --job-name='j' --chdir='/a/~/b' "
                                  "--output='/a/~/b'/'j'-%j.out --wrap='true'")}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SlurmCommands, ScriptSubmissionPutsThePathWhereTheWrapWas)
{
    EXPECT_EQ(SlurmClient::submitScriptCommand(QStringLiteral("j"), QStringLiteral("/s/train.sh"), QStringLiteral("/d"),
                                               2, 3),
              QStringLiteral("sbatch --partition=gpu --gres=gpu:2 --time=3:00:00 --job-name='j' --chdir='/d' "
                             "--output='/d'/'j'-%j.out -- '/s/train.sh'"));
    EXPECT_EQ(
        SlurmClient::submitScriptCommand(QStringLiteral("j"), QStringLiteral("~/train.sh"), QStringLiteral("~"), 1, 4),
        QStringLiteral("sbatch --partition=gpu --gres=gpu:1 --time=4:00:00 --job-name='j' --chdir=\"$HOME\" "
                       "--output=\"$HOME\"/'j'-%j.out -- \"$HOME\"'/train.sh'"));
}

TEST(SlurmCommands, OtherLinesQuoteTheirValue)
{
    EXPECT_EQ(SlurmClient::cancelCommand(QStringLiteral("4242")), u"scancel -- '4242'");
    EXPECT_EQ(SlurmClient::cancelCommand(QStringLiteral("1; reboot")), u"scancel -- '1; reboot'");
    EXPECT_EQ(SlurmClient::queueCommand(QStringLiteral("c0ffee")),
              u"squeue --noheader -o 'c0ffee%i|%u|%T|%b|%N|%M|%L|%j'");
    EXPECT_EQ(SlurmClient::jobShowCommand(QStringLiteral("7")), u"scontrol show job -- '7'");
    EXPECT_EQ(SlurmClient::tailLogCommand(QStringLiteral("/h/u/j-7.out"), 200), u"tail -n 200 -- '/h/u/j-7.out'");
    EXPECT_EQ(SlurmClient::tailLogCommand(QStringLiteral("/x"), 0), u"tail -n 1 -- '/x'");
    EXPECT_EQ(SlurmClient::tailLogCommand(QStringLiteral("/x"), 5000), u"tail -n 2000 -- '/x'");
    // Only the submissions' folders follow the home folder; a log path is the one scontrol printed.
    EXPECT_EQ(SlurmClient::tailLogCommand(QStringLiteral("~/x"), 10), u"tail -n 10 -- '~/x'");
}

// Values with everything a shell would act on: the recorded argv must hold them unchanged, and
// nothing else may have run (each payload would leave a file behind).
const QStringList hostileValues{
    QStringLiteral("it's"),
    QStringLiteral("$(touch dollar)"),
    QStringLiteral("`touch backtick`"),
    QStringLiteral("a; touch semicolon"),
    QStringLiteral("line\ntouch newline"),
    QStringLiteral("x' ; touch quote ; echo '"),
    QStringLiteral("\"$HOME\" * ? [a] \\ | & > redirect"),
    QStringLiteral("--partition=other"),
};

TEST(SlurmCommandsInARealShell, SubmissionArgumentsArriveUnchanged)
{
    // A home folder whose name a shell would also split and expand.
    ShellProbe probe(QStringLiteral("home 'q' $(touch home)"));
    ASSERT_TRUE(probe.isValid());
    for (const QString& value : hostileValues) {
        for (const QString& dir : {value, QStringLiteral("~"), QStringLiteral("~/") + value}) {
            const QString expectedDir = dir == u"~"    ? probe.home()
                : dir.startsWith(QStringLiteral("~/")) ? probe.home() + dir.sliced(1)
                                                       : dir;
            const auto outcome
                = probe.run(SlurmClient::submitCommand(value, value, dir, 2, 5), {QStringLiteral("sbatch")});
            ASSERT_EQ(outcome.exitCode, 0) << outcome.error.toStdString();
            ASSERT_EQ(outcome.calls.size(), 1) << value.toStdString();
            EXPECT_EQ(
                outcome.calls[0],
                (ShellProbe::Call{QStringLiteral("sbatch"),
                                  {QStringLiteral("--partition=gpu"), QStringLiteral("--gres=gpu:2"),
                                   QStringLiteral("--time=5:00:00"), QStringLiteral("--job-name=") + value,
                                   QStringLiteral("--chdir=") + expectedDir,
                                   QStringLiteral("--output=") + expectedDir + u'/' + value + QStringLiteral("-%j.out"),
                                   QStringLiteral("--wrap=") + value}}));

            const auto script
                = probe.run(SlurmClient::submitScriptCommand(value, dir, dir, 1, 1), {QStringLiteral("sbatch")});
            ASSERT_EQ(script.calls.size(), 1);
            EXPECT_EQ(script.calls[0].arguments.last().toStdString(), expectedDir.toStdString());
        }
    }
    EXPECT_EQ(probe.strayFiles().join(u'/').toStdString(), "");
}

TEST(SlurmCommandsInARealShell, JobAndPathArgumentsArriveUnchanged)
{
    ShellProbe probe;
    ASSERT_TRUE(probe.isValid());
    const QStringList programs{QStringLiteral("scancel"), QStringLiteral("scontrol"), QStringLiteral("tail"),
                               QStringLiteral("squeue")};
    for (const QString& value : hostileValues) {
        auto outcome = probe.run(SlurmClient::cancelCommand(value), programs);
        ASSERT_EQ(outcome.calls.size(), 1);
        EXPECT_EQ(outcome.calls[0], (ShellProbe::Call{QStringLiteral("scancel"), {QStringLiteral("--"), value}}));

        outcome = probe.run(SlurmClient::jobShowCommand(value), programs);
        ASSERT_EQ(outcome.calls.size(), 1);
        EXPECT_EQ(outcome.calls[0],
                  (ShellProbe::Call{QStringLiteral("scontrol"),
                                    {QStringLiteral("show"), QStringLiteral("job"), QStringLiteral("--"), value}}));

        outcome = probe.run(SlurmClient::tailLogCommand(value, 50), programs);
        ASSERT_EQ(outcome.calls.size(), 1);
        EXPECT_EQ(outcome.calls[0],
                  (ShellProbe::Call{QStringLiteral("tail"),
                                    {QStringLiteral("-n"), QStringLiteral("50"), QStringLiteral("--"), value}}));
    }
    const auto queue = probe.run(SlurmClient::queueCommand(QStringLiteral("c0ffee")), programs);
    ASSERT_EQ(queue.calls.size(), 1);
    EXPECT_EQ(queue.calls[0],
              (ShellProbe::Call{QStringLiteral("squeue"),
                                {QStringLiteral("--noheader"), QStringLiteral("-o"),
                                 QStringLiteral("c0ffee%i|%u|%T|%b|%N|%M|%L|%j")}}));
    EXPECT_EQ(probe.strayFiles().join(u'/').toStdString(), "");
}

struct StdoutCase {
    const char* label;
    QString details;
    std::optional<QString> expected;
};

class SlurmStdoutPath : public ::testing::TestWithParam<StdoutCase> { };

TEST_P(SlurmStdoutPath, IsReadFromTheJobDetails)
{
    EXPECT_EQ(SlurmClient::parseStdoutPath(GetParam().details), GetParam().expected);
}

// The layout of `scontrol show job` (SLURM 22.05), shortened.
const QString details = QStringLiteral("JobId=7 JobName=train run\n"
                                       "   UserId=u1(1001) GroupId=u1(1001) MCS_label=N/A\n"
                                       "   JobState=RUNNING Reason=None Dependency=(null)\n"
                                       "   WorkDir=/home/u1\n"
                                       "   StdErr=/home/u1/train run-7.out\n"
                                       "   StdIn=/dev/null\n"
                                       "   StdOut=/home/u1/train run-7.out\n"
                                       "   Power=\n");

INSTANTIATE_TEST_SUITE_P(
    Details,
    SlurmStdoutPath,
    ::testing::Values(
        StdoutCase{"PathWithBlanksIsTheRestOfTheLine", details, QStringLiteral("/home/u1/train run-7.out")},
        StdoutCase{"Plain", QStringLiteral("   StdOut=/home/u1/j-7.out\n   Power=\n"),
                   QStringLiteral("/home/u1/j-7.out")},
        StdoutCase{"AtTheVeryStart", QStringLiteral("StdOut=/a/b.out"), QStringLiteral("/a/b.out")},
        StdoutCase{"CrLfLine", QStringLiteral("   StdOut=/a/b.out\r\n   Power=\r\n"), QStringLiteral("/a/b.out")},
        StdoutCase{"FirstOneCounts", QStringLiteral("StdOut=/first\nStdOut=/second\n"), QStringLiteral("/first")},
        StdoutCase{"InsideAWordDoesNotCount", QStringLiteral("XStdOut=/no\n   StdOut=/yes\n"), QStringLiteral("/yes")},
        StdoutCase{"DevNullIsNone", QStringLiteral("   StdOut=/dev/null\n"), std::nullopt},
        StdoutCase{"EmptyIsNone", QStringLiteral("   StdOut=\n   Power=\n"), std::nullopt},
        StdoutCase{"BlankIsNone", QStringLiteral("   StdOut=   \n"), std::nullopt},
        StdoutCase{"MissingIsNone", QStringLiteral("JobId=7 JobName=x\n"), std::nullopt},
        StdoutCase{"EmptyOutputIsNone", QString(), std::nullopt}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SlurmSubmitOutput, JobIDFollowsThePhrase)
{
    EXPECT_EQ(SlurmClient::parseJobID(u"Submitted batch job 4242\n"), QStringLiteral("4242"));
    EXPECT_EQ(SlurmClient::parseJobID(u"sbatch: warning: x\nSubmitted batch job 17 on cluster a\n"),
              QStringLiteral("17"));
    EXPECT_EQ(SlurmClient::parseJobID(u"Submitted batch job 12;"), QStringLiteral("12"));
    EXPECT_EQ(SlurmClient::parseJobID(u"Submitted batch job"), std::nullopt);
    EXPECT_EQ(SlurmClient::parseJobID(u"Submitted batch job \n42"), std::nullopt);
    EXPECT_EQ(SlurmClient::parseJobID(u"submitted batch job 42"), std::nullopt);
    EXPECT_EQ(SlurmClient::parseJobID(u""), std::nullopt);
}

TEST(SlurmSubmitOutput, ErrorTextNamesTheOutput)
{
    EXPECT_EQ(description(SlurmClientError::submitFailed(QString())), u"sbatch did not return a job id");
    EXPECT_EQ(description(SlurmClientError::submitFailed(QStringLiteral("Submitted batch job"))),
              u"sbatch failed: Submitted batch job");
    EXPECT_EQ(SlurmClientError::submitFailed(QStringLiteral("a")), SlurmClientError::submitFailed(QStringLiteral("a")));
    EXPECT_NE(SlurmClientError::submitFailed(QStringLiteral("a")), SlurmClientError::submitFailed(QStringLiteral("b")));
}

} // namespace
