#include "slurm/SlurmQueueParser.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace kestrov;

namespace kestrov {

void PrintTo(const SlurmJob& job, std::ostream* os)
{
    *os << '{' << job.id.toStdString() << " | " << job.user.toStdString() << " | " << job.name.toStdString() << " | "
        << rawValue(job.state).toStdString() << " | " << job.gpus << " | " << job.node.toStdString() << " | "
        << job.elapsed.toStdString() << " | " << job.timeLeft.toStdString() << " | " << job.partition.toStdString()
        << '}';
}

} // namespace kestrov

namespace {

SlurmJob job(const char* id,
             const char* user,
             const char* name,
             SlurmJobState state,
             qint64 gpus,
             const char* node,
             const char* elapsed,
             const char* timeLeft,
             const char* partition = "gpu")
{
    return {QString::fromUtf8(id),
            QString::fromUtf8(user),
            QString::fromUtf8(name),
            state,
            gpus,
            QString::fromUtf8(node),
            QString::fromUtf8(elapsed),
            QString::fromUtf8(timeLeft),
            QString::fromUtf8(partition)};
}

struct LineCase {
    const char* label;
    QString line;
    std::optional<SlurmJob> expected;
};

class SlurmQueueLine : public ::testing::TestWithParam<LineCase> { };

TEST_P(SlurmQueueLine, Parses)
{
    EXPECT_EQ(SlurmQueueParser::parseRow(GetParam().line), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines,
    SlurmQueueLine,
    ::testing::Values(
        LineCase{"Running", QStringLiteral("4242|u1|RUNNING|gres:gpu:2|node1|1:02:03|2:57:57|gpu|train"),
                 job("4242", "u1", "train", SlurmJobState::running, 2, "node1", "1:02:03", "2:57:57")},
        LineCase{"PendingHasNoNode", QStringLiteral("7|u2|PENDING|gres/gpu:1||0:00|4:00:00|gpu|wrap"),
                 job("7", "u2", "wrap", SlurmJobState::pending, 1, "", "0:00", "4:00:00")},
        LineCase{"FieldsAreTrimmed",
                 QStringLiteral("  8 | u3 |  RUNNING \t| N/A | n2 | 5:00 | UNLIMITED |gpu| my job  "),
                 job("8", "u3", "my job", SlurmJobState::running, 0, "n2", "5:00", "UNLIMITED")},
        LineCase{"LowerCaseStateIsOther", QStringLiteral("9|u|running|gpu:1|n|0:01|1:00|gpu|j"),
                 job("9", "u", "j", SlurmJobState::other, 1, "n", "0:01", "1:00")},
        LineCase{"ConfiguringIsOther", QStringLiteral("9|u|CONFIGURING|gpu:1|n|0:01|1:00|gpu|j"),
                 job("9", "u", "j", SlurmJobState::other, 1, "n", "0:01", "1:00")},
        LineCase{"Completing", QStringLiteral("9|u|COMPLETING|gpu:1|n|0:01|1:00|gpu|j"),
                 job("9", "u", "j", SlurmJobState::completing, 1, "n", "0:01", "1:00")},
        LineCase{"PipeInNameShiftsNothing", QStringLiteral("10|u|RUNNING|gres:gpu:3|n|0:10|3:50|gpu|a|b|c"),
                 job("10", "u", "a|b|c", SlurmJobState::running, 3, "n", "0:10", "3:50")},
        LineCase{"NameOfPipesAndBlanks", QStringLiteral("11|u|PENDING|gres:gpu:1||0:00|1:00:00|gpu| | "),
                 job("11", "u", "|", SlurmJobState::pending, 1, "", "0:00", "1:00:00")},
        LineCase{"EmptyName", QStringLiteral("12|u|PENDING|gres:gpu:1||0:00|1:00:00|gpu|"),
                 job("12", "u", "", SlurmJobState::pending, 1, "", "0:00", "1:00:00")},
        LineCase{"OtherPartition", QStringLiteral("16|u|RUNNING|gres/gpu:2|n|0:01|1:00|cpu-long|j"),
                 job("16", "u", "j", SlurmJobState::running, 2, "n", "0:01", "1:00", "cpu-long")},
        LineCase{"SevenBarsIsNoJob", QStringLiteral("4242|u1|RUNNING|gres:gpu:2|node1|1:02:03|2:57:57"), std::nullopt},
        LineCase{"SixBarsIsNoJob", QStringLiteral("1|u|RUNNING|gpu:1|n|0:01"), std::nullopt},
        LineCase{"BlankFirstFieldIsNoJob", QStringLiteral(" |u|RUNNING|gpu:1|n|0:01|1:00|gpu|j"), std::nullopt},
        LineCase{"ArrayTask", QStringLiteral("13_4|u|RUNNING|gpu:1|n|0:01|1:00|gpu|j"),
                 job("13_4", "u", "j", SlurmJobState::running, 1, "n", "0:01", "1:00")},
        LineCase{"PendingArrayRange", QStringLiteral("14_[1-9%2]|u|PENDING|gpu:1||0:00|1:00|gpu|j"),
                 job("14_[1-9%2]", "u", "j", SlurmJobState::pending, 1, "", "0:00", "1:00")},
        LineCase{"HeterogeneousPart", QStringLiteral("15+1|u|RUNNING|gpu:1|n|0:01|1:00|gpu|j"),
                 job("15+1", "u", "j", SlurmJobState::running, 1, "n", "0:01", "1:00")},
        // What a job name's line break may put at the start of a line.
        LineCase{"OptionAsIdIsNoJob", QStringLiteral("--partition=gpu|u1|RUNNING|gpu:4|n|1:00|2:00|gpu|x"),
                 std::nullopt},
        LineCase{"WordAsIdIsNoJob", QStringLiteral("all|u1|RUNNING|gpu:4|n|1:00|2:00|gpu|x"), std::nullopt},
        LineCase{"IdWithBlankIsNoJob", QStringLiteral("1 2|u1|RUNNING|gpu:4|n|1:00|2:00|gpu|x"), std::nullopt},
        LineCase{"NonASCIIDigitsAreNoJob", QStringLiteral("\u0664\u0662|u1|RUNNING|gpu:4|n|1:00|2:00|gpu|x"),
                 std::nullopt},
        LineCase{"EmptyLineIsNoJob", QString(), std::nullopt},
        LineCase{"BlankLineIsNoJob", QStringLiteral(" \t "), std::nullopt}),
    [](const auto& info) { return std::string(info.param.label); });

struct GpuCase {
    const char* field;
    qint64 expected;
};

class SlurmGpuCount : public ::testing::TestWithParam<GpuCase> { };

TEST_P(SlurmGpuCount, CountsTheLastGpuEntry)
{
    EXPECT_EQ(SlurmQueueParser::gpuCount(QString::fromUtf8(GetParam().field)), GetParam().expected) << GetParam().field;
}

INSTANTIATE_TEST_SUITE_P(Fields,
                         SlurmGpuCount,
                         ::testing::Values(GpuCase{"gpu:2", 2},
                                           GpuCase{"gres/gpu:2", 2},
                                           GpuCase{"gres:gpu:4", 4},
                                           GpuCase{" gres:gpu:3 ", 3},
                                           GpuCase{"gpu:2(IDX:0-1)", 2},
                                           GpuCase{"gpu:a100:2", 2},
                                           GpuCase{"gres/gpu:a100:2", 2},
                                           GpuCase{"gres:gpu:a100:3(IDX:0-2)", 3},
                                           GpuCase{"gres/gpu:tesla_v100-sxm2:8", 8},
                                           GpuCase{"gres/gpu:1,gres/gpu:a100:2", 2},
                                           GpuCase{"gres/gpu:a100:2,gres/shard:1", 2},
                                           GpuCase{"gpu:a100", 0},
                                           GpuCase{"gpu:a100(IDX:0)", 0},
                                           GpuCase{"gpu:", 0},
                                           GpuCase{"gpu::2", 0},
                                           GpuCase{"GPU:2", 0},
                                           GpuCase{"gpu:99999999999999999999", 0},
                                           GpuCase{"N/A", 0},
                                           GpuCase{"", 0}));

class SlurmGpuTotal : public ::testing::TestWithParam<GpuCase> { };

TEST_P(SlurmGpuTotal, SumsEveryGpuEntry)
{
    EXPECT_EQ(SlurmQueueParser::gpuTotal(QString::fromUtf8(GetParam().field)), GetParam().expected) << GetParam().field;
}

INSTANTIATE_TEST_SUITE_P(Fields,
                         SlurmGpuTotal,
                         ::testing::Values(GpuCase{"gpu:a100:4", 4},
                                           GpuCase{"gpu:a100:4(S:0-1)", 4},
                                           GpuCase{"gpu:a100:2(S:0,1),gpu:v100:2(S:1)", 4},
                                           GpuCase{"gpu:8,mps:400", 8},
                                           GpuCase{"mps:400", 0},
                                           GpuCase{"(null)", 0},
                                           GpuCase{"", 0}));

TEST(SlurmJobState, ReadsSlurmsWordsExactly)
{
    EXPECT_EQ(slurmJobState(u"RUNNING"), SlurmJobState::running);
    EXPECT_EQ(slurmJobState(u"  RUNNING\n"), SlurmJobState::running);
    EXPECT_EQ(slurmJobState(u"PENDING"), SlurmJobState::pending);
    EXPECT_EQ(slurmJobState(u"COMPLETING"), SlurmJobState::completing);
    EXPECT_EQ(slurmJobState(u"Running"), SlurmJobState::other);
    EXPECT_EQ(slurmJobState(u"other"), SlurmJobState::other);
    EXPECT_EQ(slurmJobState(u""), SlurmJobState::other);
    EXPECT_EQ(rawValue(SlurmJobState::running), u"RUNNING");
    EXPECT_EQ(rawValue(SlurmJobState::other), u"other");
}

TEST(SlurmQueueParser, KeepsTheOrderOfRowsAndSkipsTheRest)
{
    const QString output = QStringLiteral("a login banner\n"
                                          "c0ffee3|u|RUNNING|gres:gpu:1|n|0:01|1:00|gpu|a\r\n"
                                          "c0ffeegarbage\n"
                                          "c0ffee1|u|PENDING|gres:gpu:2||0:00|2:00:00|gpu|b\n"
                                          "c0ffee|v|RUNNING|gpu:1|n|0:02|0:58|gpu|d\n"
                                          "c0ffee2|v|RUNNING|gres:gpu:a100:1|n|0:02|0:58|gpu|c");
    const QList<SlurmJob> jobs = SlurmQueueParser::parse(output, u"c0ffee");
    ASSERT_EQ(jobs.size(), 3);
    EXPECT_EQ(jobs[0].id, u"3");
    EXPECT_EQ(jobs[0].name, u"a");
    EXPECT_EQ(jobs[1], job("1", "u", "b", SlurmJobState::pending, 2, "", "0:00", "2:00:00"));
    EXPECT_EQ(jobs[2].id, u"2");
    EXPECT_EQ(jobs[2].gpus, 1);
    EXPECT_TRUE(SlurmQueueParser::parse(QString(), u"c0ffee").isEmpty());
    EXPECT_TRUE(SlurmQueueParser::parse(QStringLiteral("4|u|RUNNING|gpu:1|n|0:01|1:00|gpu|a\n"), u"c0ffee").isEmpty());
    EXPECT_TRUE(SlurmQueueParser::parse(output, u"").isEmpty());
}

// A job name may hold line breaks: what follows one starts a line of the name's author's choosing,
// with an option or a real job's number as its id. It stays part of that name, and neither becomes a
// job nor shifts the real job's fields.
TEST(SlurmQueueParser, ANamesLineBreakForgesNoJob)
{
    const QString forged = QStringLiteral("6|u1|RUNNING|gres:gpu:4|n|1:00|2:00|forged");
    const QString output = QStringLiteral("c0ffee5|w|RUNNING|gres:gpu:1|n|0:01|1:00|gpu|x\n") + forged
        + QStringLiteral("\n--partition=gpu|u1|RUNNING|gres:gpu:4|n|1:00|2:00|forged\u2028") + forged
        + QStringLiteral("\x0bmore\nc0ffee6|u1|PENDING|gres:gpu:1||0:00|1:00|gpu|mine\n");
    const QList<SlurmJob> jobs = SlurmQueueParser::parse(output, u"c0ffee");
    ASSERT_EQ(jobs.size(), 2);
    const QString name = QStringLiteral("x\n") + forged
        + QStringLiteral("\n--partition=gpu|u1|RUNNING|gres:gpu:4|n|1:00|2:00|forged\u2028") + forged
        + QStringLiteral("\x0bmore");
    EXPECT_EQ(jobs[0], job("5", "w", name.toUtf8().constData(), SlurmJobState::running, 1, "n", "0:01", "1:00"));
    EXPECT_EQ(jobs[1], job("6", "u1", "mine", SlurmJobState::pending, 1, "", "0:00", "1:00"));
}

} // namespace
