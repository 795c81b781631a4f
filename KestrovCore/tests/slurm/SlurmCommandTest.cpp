#include "support/ShellProbe.h"

#include "slurm/SlurmClient.h"
#include "slurm/SlurmClientError.h"
#include "text/RandomToken.h"

#include <QRegularExpression>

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

// The tag that lets a submission whose answer never came be found again rides as the job's comment.
TEST(SlurmCommands, ATaggedSubmissionCarriesItsTagAsTheJobsComment)
{
    EXPECT_EQ(SlurmClient::submitCommand(QStringLiteral("j"), QStringLiteral("true"), QStringLiteral("/d"), 1, 1,
                                         QStringLiteral("kestrov-0a")),
              QStringLiteral("sbatch --partition=gpu --gres=gpu:1 --time=1:00:00 --job-name='j' --chdir='/d' "
                             "--output='/d'/'j'-%j.out --comment='kestrov-0a' --wrap='true'"));
    EXPECT_EQ(SlurmClient::submitScriptCommand(QStringLiteral("j"), QStringLiteral("/s.sh"), QStringLiteral("/d"), 1, 1,
                                               QStringLiteral("kestrov-0a")),
              QStringLiteral("sbatch --partition=gpu --gres=gpu:1 --time=1:00:00 --job-name='j' --chdir='/d' "
                             "--output='/d'/'j'-%j.out --comment='kestrov-0a' -- '/s.sh'"));
    const QString tag = SlurmClient::newSubmissionTag();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\Akestrov-[0-9a-f]{32}\\z")).match(tag).hasMatch());
    EXPECT_NE(tag, SlurmClient::newSubmissionTag());
}

TEST(SlurmCommands, ASubmissionIsFoundByItsExactTag)
{
    const QString tag = QStringLiteral("kestrov-0a");
    const QString listing
        = QStringLiteral("7|(null)\n8|kestrov-0ab\n9|x kestrov-0a\n--x|kestrov-0a\n 10 | kestrov-0a \n"
                         "11|kestrov-0a\n");
    EXPECT_EQ(SlurmClient::parseSubmission(listing, tag), QStringLiteral("10"));
    EXPECT_EQ(SlurmClient::parseSubmission(QStringLiteral("7|(null)\n8|kestrov-0ab\n"), tag), std::nullopt);
    EXPECT_EQ(SlurmClient::parseSubmission(QString(), tag), std::nullopt);
    EXPECT_EQ(SlurmClient::parseSubmission(QStringLiteral("7|\n"), QString()), std::nullopt);
}

TEST(SlurmCommands, OtherLinesQuoteTheirValue)
{
    EXPECT_EQ(SlurmClient::cancelCommand(QStringLiteral("4242")), u"scancel -- '4242'");
    EXPECT_EQ(SlurmClient::cancelCommand(QStringLiteral("1; reboot")), u"scancel -- '1; reboot'");
    EXPECT_EQ(SlurmClient::jobShowCommand(QStringLiteral("7")), u"scontrol show job -- '7'");
    EXPECT_TRUE(SlurmClient::tailLogCommand(QStringLiteral("/h/u/j-7.out"), 200).startsWith(u"f='/h/u/j-7.out'; "));
    EXPECT_TRUE(SlurmClient::tailLogCommand(QStringLiteral("/x"), 200).contains(u"tail -c 262144 <&3 | tail -n 200;"));
    EXPECT_TRUE(SlurmClient::tailLogCommand(QStringLiteral("/x"), 0).contains(u"| tail -n 1;"));
    EXPECT_TRUE(SlurmClient::tailLogCommand(QStringLiteral("/x"), 5000).contains(u"| tail -n 2000;"));
    // Only the submissions' folders follow the home folder; a log path is the one scontrol printed.
    EXPECT_TRUE(SlurmClient::tailLogCommand(QStringLiteral("~/x"), 10).startsWith(u"f='~/x'; "));
}

// The job log is read in a real shell with the real tools: only a regular file of the account's own, reached by
// no link, and only its last bytes. A pipe or a device never holds the command up or fills its output.
TEST(SlurmCommandsInARealShell, TheJobLogIsReadOnlyFromARegularFileOfTheAccountsOwn)
{
    ShellProbe probe;
    ASSERT_TRUE(probe.isValid());
    const QString folder = probe.folder();
    const auto sh = [&](const QString& line) { return probe.run(line, {}); };
    ASSERT_EQ(sh(QStringLiteral("printf 'epoch 1\\nepoch 2\\nepoch 3\\n' >'log one.out'; ln -s 'log one.out' link.out; "
                                "ln -s /dev/zero zero.out; mkfifo pipe.out; mkdir sub; "
                                "printf 'x\\n' >sub/inner.out; "
                                "head -c 3000000 /dev/zero | tr '\\0' '#' >bar.out; printf 'END' >>bar.out"))
                  .exitCode,
              0);
    const QString refused
        = QStringLiteral("The output path is a link or not a regular file of this account: it is not read.\n");

    const auto own = sh(SlurmClient::tailLogCommand(folder + QStringLiteral("/log one.out"), 2));
    EXPECT_EQ(own.exitCode, 0) << own.error.toStdString();
    EXPECT_EQ(own.output, QStringLiteral("epoch 2\nepoch 3\n"));
    EXPECT_EQ(sh(SlurmClient::tailLogCommand(folder + QStringLiteral("/sub/inner.out"), 5)).output, u"x\n");

    for (const char* name : {"link.out", "zero.out", "pipe.out", "sub"}) {
        const auto outcome = sh(SlurmClient::tailLogCommand(folder + u'/' + QLatin1String(name), 200));
        EXPECT_NE(outcome.exitCode, 0) << name;
        EXPECT_EQ(outcome.output, QString()) << name;
        EXPECT_EQ(outcome.error, refused) << name;
    }
    const auto missing = sh(SlurmClient::tailLogCommand(folder + QStringLiteral("/later.out"), 200));
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_EQ(missing.error, QStringLiteral("The job has no output file yet.\n"));

    // A progress bar that never ends its line: the end of the file, cut by bytes.
    const auto bar = sh(SlurmClient::tailLogCommand(folder + QStringLiteral("/bar.out"), 200));
    EXPECT_EQ(bar.exitCode, 0);
    EXPECT_EQ(bar.output.size(), SlurmClient::tailLogBytes);
    EXPECT_TRUE(bar.output.endsWith(QStringLiteral("#END")));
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
                               QStringLiteral("squeue"), QStringLiteral("sinfo")};
    for (const QString& value : hostileValues) {
        auto outcome = probe.run(SlurmClient::cancelCommand(value), programs);
        ASSERT_EQ(outcome.calls.size(), 1);
        EXPECT_EQ(outcome.calls[0], (ShellProbe::Call{QStringLiteral("scancel"), {QStringLiteral("--"), value}}));

        outcome = probe.run(SlurmClient::jobShowCommand(value), programs);
        ASSERT_EQ(outcome.calls.size(), 1);
        EXPECT_EQ(outcome.calls[0],
                  (ShellProbe::Call{QStringLiteral("scontrol"),
                                    {QStringLiteral("show"), QStringLiteral("job"), QStringLiteral("--"), value}}));

        // No such file: nothing runs, and the value is no option to any tool.
        outcome = probe.run(SlurmClient::tailLogCommand(value, 50), programs);
        EXPECT_TRUE(outcome.calls.isEmpty());
        EXPECT_EQ(outcome.error, QStringLiteral("The job has no output file yet.\n"));
    }
    // The partition-size question holds the program's own partition and nothing else.
    const auto partition = probe.run(SlurmClient::partitionGPUsCommand(), programs);
    ASSERT_EQ(partition.calls.size(), 1);
    EXPECT_EQ(partition.calls[0],
              (ShellProbe::Call{QStringLiteral("sinfo"),
                                {QStringLiteral("--noheader"), QStringLiteral("--partition=gpu"), QStringLiteral("-o"),
                                 QStringLiteral("%D|%G")}}));
    EXPECT_EQ(probe.strayFiles().join(u'/').toStdString(), "");
}

// Every account on a server reads the command lines of the process list: the row token comes on the
// command's input and reaches squeue through its environment, never through an argument.
TEST(SlurmCommandsInARealShell, TheQueueRowTokenTravelsInNoCommandText)
{
    ShellProbe probe;
    ASSERT_TRUE(probe.isValid());
    const QString token = RandomToken::make();
    const QString command = SlurmClient::queueCommand();
    EXPECT_FALSE(command.contains(token));
    const QMap<QString, QString> answers{
        {QStringLiteral("squeue"), QStringLiteral("printf '%s|%s' \"$SQUEUE_FORMAT\" \"${SQUEUE_FORMAT2-unset}\"")}};
    const auto outcome = probe.run(QStringLiteral("SQUEUE_FORMAT2=%i; export SQUEUE_FORMAT2; ") + command,
                                   {QStringLiteral("squeue")}, answers, SlurmClient::queueInput(token));
    ASSERT_EQ(outcome.calls.size(), 1);
    EXPECT_EQ(outcome.calls[0], (ShellProbe::Call{QStringLiteral("squeue"), {QStringLiteral("--noheader")}}));
    EXPECT_EQ(outcome.output, token + QStringLiteral("%i|%u|%T|%b|%N|%M|%L|%P|%j|unset"));

    // Without its token the command runs no squeue at all.
    const auto bare = probe.run(command, {QStringLiteral("squeue")});
    EXPECT_TRUE(bare.calls.isEmpty());
    EXPECT_NE(bare.exitCode, 0);
}

// sinfo prints one line per group of nodes alike; the partition's GPUs are the sum of node count times each node's.
TEST(SlurmPartitionGPUs, SumsNodesTimesTheirGPUsAndIsNoneWithoutAny)
{
    const struct {
        const char* output;
        std::optional<qint64> expected;
    } cases[] = {
        {"1|gpu:a100:4\n", 4},
        {"2|gpu:a100:4(S:0-1)\n3|gpu:v100:2,mps:200\n", 14},
        {"  2 | gpu:8 \n1|(null)\n", 16},
        {"1|(null)\n", std::nullopt},
        {"", std::nullopt},
        {"sinfo: error: invalid partition specified\n", std::nullopt},
        {"x|gpu:4\n0|gpu:4\n", std::nullopt},
        {"9223372036854775807|gpu:2\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(SlurmClient::parsePartitionGPUs(QString::fromUtf8(c.output)), c.expected);
    }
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
