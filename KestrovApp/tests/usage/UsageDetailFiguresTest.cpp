#include "UsageFixtures.h"
#include "design/tokens/ODColor.h"
#include "screens/usage/ODUsageDetailFigures.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestrov {
namespace {

using namespace usage_test;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct StateLineCase {
    const char* name;
    qint64 processes;
    qint64 training;
    double gpuMemory;
    QString state;
    QString line;
};

class UsageDetailStateLine : public ::testing::TestWithParam<StateLineCase> { };

TEST_P(UsageDetailStateLine, NamesTheStateAndCountsTheProcesses)
{
    const StateLineCase& c = GetParam();
    StudentUsage row = student(QStringLiteral("mara"), c.gpuMemory);
    row.processCount = c.processes;
    row.trainingProcessCount = c.training;
    EXPECT_EQ(ODUsageDetailFigures::derivedState(row), c.state);
    EXPECT_EQ(ODUsageDetailFigures::stateLine(row), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    UsageDetailStateLine,
    ::testing::Values(
        StateLineCase{"training_without_processes", 0, 2, 0, "TRAINING", QStringLiteral("Training · 0 processes")},
        StateLineCase{"training", 3, 1, 8, "TRAINING", QStringLiteral("Training · 3 processes")},
        StateLineCase{"cpu_with_one", 1, 0, 0, "CPU", QStringLiteral("Cpu · 1 process")},
        StateLineCase{"notebook_with_four", 4, 0, 3.5, "NOTEBOOK", QStringLiteral("Notebook · 4 processes")},
        StateLineCase{"idle_before_notebook", 0, 0, 3.5, "IDLE", QStringLiteral("Idle · 0 processes")},
        StateLineCase{"unreadable_memory_is_none", 2, 0, nan, "CPU", QStringLiteral("Cpu · 2 processes")}),
    [](const auto& info) { return std::string(info.param.name); });

QList<ProcessStat> processesOf(std::initializer_list<ProcessKind> kinds)
{
    QList<ProcessStat> list;
    for (const ProcessKind kind : kinds) {
        ProcessStat process;
        process.kind = kind;
        list.append(process);
    }
    return list;
}

TEST(UsageDetailFigures, TheBreakdownCountsTheSnapshotsProcessesElseTheSummary)
{
    StudentUsage row = student(QStringLiteral("mara"));
    const QList<ProcessStat> processes = processesOf(
        {ProcessKind::training, ProcessKind::training, ProcessKind::notebook, ProcessKind::gpu, ProcessKind::system});
    EXPECT_EQ(ODUsageDetailFigures::breakdownCells(processes, row),
              (QList<ODRunStatCell>{{QStringLiteral("TRAINING"), QStringLiteral("2"), ODColor::green},
                                    {QStringLiteral("NOTEBOOK"), QStringLiteral("1"), ODColor::purple},
                                    {QStringLiteral("CPU"), QStringLiteral("2"), ODColor::amber}}));
    EXPECT_EQ(ODUsageDetailFigures::breakdownTrailing(processes), QStringLiteral("5 total"));
    EXPECT_EQ(ODUsageDetailFigures::breakdownAbsence(processes, row), std::nullopt);

    row.processCount = 3;
    row.trainingProcessCount = 1;
    EXPECT_EQ(ODUsageDetailFigures::breakdownCells({}, row),
              (QList<ODRunStatCell>{{QStringLiteral("TRAINING"), QStringLiteral("1"), ODColor::green},
                                    {QStringLiteral("OTHER"), QStringLiteral("2"), ODColor::amber}}));
    EXPECT_EQ(ODUsageDetailFigures::breakdownTrailing({}), std::nullopt);
    row.processCount = 1;
    row.trainingProcessCount = 2;
    EXPECT_EQ(ODUsageDetailFigures::breakdownCells({}, row)[1].value, u"0");
    EXPECT_EQ(ODUsageDetailFigures::breakdownAbsence({}, row), std::nullopt);

    row.processCount = 0;
    row.trainingProcessCount = 0;
    const std::optional<QString> absence = ODUsageDetailFigures::breakdownAbsence({}, row);
    ASSERT_TRUE(absence);
    EXPECT_TRUE(absence->startsWith(QStringLiteral("No processes were reported for mara. This is an absence")));
}

struct ShareCase {
    const char* name;
    double part;
    double total;
    QString text;
};

class UsageDetailShare : public ::testing::TestWithParam<ShareCase> { };

TEST_P(UsageDetailShare, RoundsHalfAwayFromZero)
{
    EXPECT_EQ(ODUsageDetailFigures::shareText(ODUsageDetailFigures::share(GetParam().part, GetParam().total)),
              GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table,
                         UsageDetailShare,
                         ::testing::Values(ShareCase{"one_of_three", 1, 3, QStringLiteral("33% of lab")},
                                           ShareCase{"half_rounds_up", 0.5, 0.8, QStringLiteral("63% of lab")},
                                           ShareCase{"an_eighth", 0.125, 1, QStringLiteral("13% of lab")},
                                           ShareCase{"all", 4, 4, QStringLiteral("100% of lab")},
                                           ShareCase{"total_zero", 1, 0, QStringLiteral("—")},
                                           ShareCase{"total_negative", 1, -2, QStringLiteral("—")},
                                           ShareCase{"total_no_number", 1, nan, QStringLiteral("—")},
                                           ShareCase{"part_no_number", nan, 2, QStringLiteral("—")},
                                           ShareCase{"beyond_64_bits", 1e300, 1e-10, QStringLiteral("—")},
                                           ShareCase{"negative_half", -0.125, 1, QStringLiteral("-13% of lab")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UsageDetailFigures, CommandLinesPutLiveOnesFirstWithDistinctIds)
{
    StudentUsage row = student(QStringLiteral("mara"));
    EXPECT_TRUE(ODUsageDetailFigures::commandLines(row).isEmpty());
    EXPECT_EQ(ODUsageDetailFigures::commandTrailing(row), std::nullopt);
    row.activeCommands = {QStringLiteral("python train.py")};
    row.recentCommands = {QStringLiteral("ls"), QStringLiteral("ls")};
    const QList<ODLogLine> lines = ODUsageDetailFigures::commandLines(row);
    EXPECT_EQ(lines,
              (QList<ODLogLine>{
                  {QStringLiteral("active-0-python train.py"), QStringLiteral("live"),
                   QStringLiteral("python train.py"), ODColor::tealSoft},
                  {QStringLiteral("recent-0-ls"), QStringLiteral("past"), QStringLiteral("ls"), ODColor::textTertiary},
                  {QStringLiteral("recent-1-ls"), QStringLiteral("past"), QStringLiteral("ls"), ODColor::textTertiary},
              }));
    EXPECT_EQ(ODUsageDetailFigures::commandTrailing(row), QStringLiteral("3"));
}

TEST(UsageDetailFigures, TrendTextsAndTheChoiceOfChart)
{
    const StudentUsage row = student(QStringLiteral("mara"));
    EXPECT_EQ(ODUsageDetailFigures::trendEyebrow(row), u"GPU MEMORY · mara");
    EXPECT_EQ(ODUsageDetailFigures::trendFigure(row, 8), u"0.0 / 8.0 GB");
    EXPECT_EQ(ODUsageDetailFigures::trendScale(8), u"0–8.0 GB");
    EXPECT_FALSE(ODUsageDetailFigures::trendDrawsChart({}));
    EXPECT_FALSE(ODUsageDetailFigures::trendDrawsChart({3}));
    EXPECT_TRUE(ODUsageDetailFigures::trendDrawsChart({3, 4}));
    EXPECT_EQ(ODUsageDetailFigures::loginTrailing(row), u"×0");
}

} // namespace
} // namespace kestrov
