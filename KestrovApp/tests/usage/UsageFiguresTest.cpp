#include "UsageFixtures.h"
#include "design/tokens/ODColor.h"
#include "screens/usage/ODStudentDirectory.h"
#include "screens/usage/ODUsageFigures.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrov {
namespace {

using namespace usage_test;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr qint64 day = 86400;

TEST(UsageFigures, ListsEveryEntryByGPUMemoryKeepingTheOrderOfEqualOnes)
{
    AppSnapshot snapshot;
    snapshot.usageSummaries = {
        summary(QStringLiteral("a"),
                {student(QStringLiteral("x"), 2), student(QStringLiteral("mara"), 5), student(QStringLiteral("y"), 2)}),
        summary(
            QStringLiteral("b"),
            {student(QStringLiteral("z"), 2), student(QStringLiteral("mara"), 9), student(QStringLiteral("w"), nan)}),
    };
    QList<QString> order;
    for (const StudentUsage& row : ODUsageFigures::students(snapshot))
        order.append(row.username + u':' + QString::number(row.gpuMemoryGB));
    EXPECT_EQ(order, (QList<QString>{"mara:9", "mara:5", "x:2", "y:2", "z:2", "w:nan"}));
    // A user on two servers has two cards told apart, and the sheet opens on the first, larger one.
    const QList<StudentUsage> students = ODUsageFigures::students(snapshot);
    EXPECT_EQ(ODUsageFigures::cardKeys(students), (QList<QString>{"mara", "mara#2", "x", "y", "z", "w"}));
    EXPECT_EQ(ODUsageFigures::detailStudent(students, QStringLiteral("mara"))->gpuMemoryGB, 9);
    EXPECT_EQ(ODUsageFigures::detailStudent(students, QStringLiteral("MARA")), std::nullopt);
    EXPECT_EQ(ODUsageFigures::detailStudent(students, std::nullopt), std::nullopt);
}

TEST(UsageFigures, TheLatestSummaryIsTheFirstOfEqualTimes)
{
    AppSnapshot snapshot;
    EXPECT_EQ(ODUsageFigures::latestSummary(snapshot), std::nullopt);
    snapshot.usageSummaries = {summary(QStringLiteral("a"), {}, fixedNow.addSecs(-60)),
                               summary(QStringLiteral("b"), {}, fixedNow), summary(QStringLiteral("c"), {}, fixedNow)};
    EXPECT_EQ(ODUsageFigures::latestSummary(snapshot)->serverName, u"b");
    EXPECT_EQ(ODUsageFigures::advisorEyebrow(snapshot.usageSummaries[0]), QStringLiteral("ADVISOR READ · 7 DAYS"));
}

struct CeilingCase {
    const char* name;
    QList<double> gpuTotalsMB;
    QList<double> students;
    double ceiling;
};

class UsageCeiling : public ::testing::TestWithParam<CeilingCase> { };

TEST_P(UsageCeiling, IsTheLargestOfEightTheGPUsAndTheUsers)
{
    AppSnapshot snapshot;
    ServerSummary server;
    for (const double total : GetParam().gpuTotalsMB) {
        GPUStat gpu;
        gpu.memoryTotalMB = total;
        server.gpus.append(gpu);
    }
    snapshot.servers = {server};
    QList<StudentUsage> students;
    for (const double memory : GetParam().students)
        students.append(student(QStringLiteral("u"), memory));
    EXPECT_EQ(ODUsageFigures::gpuMemCeiling(snapshot, students), GetParam().ceiling);
}

INSTANTIATE_TEST_SUITE_P(Table,
                         UsageCeiling,
                         ::testing::Values(CeilingCase{"nothing", {}, {}, 8},
                                           CeilingCase{"small_users", {}, {3, 7.9}, 8},
                                           CeilingCase{"a_gpu_of_80_gb", {81920, 40960}, {12}, 80},
                                           CeilingCase{"a_user_above_the_gpus", {81920}, {95.5}, 95.5},
                                           CeilingCase{"figures_that_are_no_numbers",
                                                       {nan},
                                                       {nan, std::numeric_limits<double>::infinity()},
                                                       8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UsageFigures, HistoryTakesEachUsersFirstEntryPerSample)
{
    AppSnapshot first;
    first.usageSummaries = {summary(QStringLiteral("a"), {student(QStringLiteral("mara"), 1)}),
                            summary(QStringLiteral("b"), {student(QStringLiteral("mara"), 50)})};
    AppSnapshot second; // mara is missing here
    second.usageSummaries = {summary(QStringLiteral("a"), {student(QStringLiteral("jkoh"), 4)})};
    AppSnapshot third;
    third.usageSummaries = {summary(QStringLiteral("a"), {student(QStringLiteral("mara"), 3)}),
                            summary(QStringLiteral("b"), {student(QStringLiteral("Mara"), 7)})};
    const QHash<QString, QList<double>> series = ODUsageFigures::gpuMemHistoryByUsername({first, second, third});
    EXPECT_EQ(series.value(QStringLiteral("mara")), (QList<double>{1, 3}));
    EXPECT_EQ(series.value(QStringLiteral("Mara")), (QList<double>{7}));
    EXPECT_EQ(series.value(QStringLiteral("jkoh")), (QList<double>{4}));
    EXPECT_TRUE(ODUsageFigures::gpuMemHistoryByUsername({AppSnapshot{}, AppSnapshot{}}).isEmpty());
}

TEST(UsageFigures, ProcessesGoToTheirExactOwner)
{
    AppSnapshot snapshot;
    for (const char* owner : {"mara", "Mara", "mara", "jkoh"}) {
        ProcessStat process;
        process.owner = QString::fromLatin1(owner);
        process.pid = snapshot.processes.size() + 1;
        snapshot.processes.append(process);
    }
    const QHash<QString, QList<ProcessStat>> byOwner = ODUsageFigures::processesByUsername(snapshot);
    ASSERT_EQ(byOwner.value(QStringLiteral("mara")).size(), 2);
    EXPECT_EQ(byOwner.value(QStringLiteral("mara"))[1].pid, 3);
    EXPECT_EQ(byOwner.value(QStringLiteral("Mara")).size(), 1);
}

struct StateCase {
    const char* name;
    qint64 processes;
    qint64 training;
    double gpuMemory;
    std::optional<QString> lastLogin;
    QString label;
    QColor color;
};

class UsageCardState : public ::testing::TestWithParam<StateCase> { };

TEST_P(UsageCardState, FollowsActivityThenTheLastLogin)
{
    const StateCase& c = GetParam();
    StudentUsage row = student(QStringLiteral("mara"), c.gpuMemory);
    row.processCount = c.processes;
    row.trainingProcessCount = c.training;
    row.lastLogin = c.lastLogin;
    EXPECT_EQ(ODUsageFigures::derivedState(row, fixedNow), (ODUsageState{c.label, c.color}));
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    UsageCardState,
    ::testing::Values(
        StateCase{"training", 1, 1, 12, {}, QStringLiteral("TRAINING"), ODColor::green},
        StateCase{"training_without_processes", 0, 2, 0, {}, QStringLiteral("TRAINING"), ODColor::green},
        StateCase{"notebook", 3, 0, 2, {}, QStringLiteral("NOTEBOOK"), ODColor::purple},
        StateCase{"cpu", 2, 0, 0, {}, QStringLiteral("CPU"), ODColor::amber},
        StateCase{"cpu_with_unreadable_gpu_memory", 2, 0, nan, {}, QStringLiteral("CPU"), ODColor::amber},
        StateCase{"idle_without_login", 0, 0, 0, {}, QStringLiteral("IDLE"), ODColor::textDim},
        StateCase{"idle_with_unreadable_login", 0, 0, 0, QStringLiteral("mara pts/0 gone"), QStringLiteral("IDLE"),
                  ODColor::textDim},
        StateCase{"seen_today", 0, 0, 0, lastLoginAgo(3600), QStringLiteral("SEEN TODAY"), ODColor::teal},
        StateCase{"three_days", 0, 0, 0, lastLoginAgo(3 * day), QStringLiteral("SEEN 3D AGO"), ODColor::tealSoft},
        StateCase{"seven_days", 0, 0, 0, lastLoginAgo(7 * day), QStringLiteral("SEEN 7D AGO"), ODColor::tealSoft},
        StateCase{"eight_days", 0, 0, 0, lastLoginAgo(8 * day), QStringLiteral("AWAY 1W AGO"), ODColor::textDim},
        StateCase{"forty_days", 0, 0, 0, lastLoginAgo(40 * day), QStringLiteral("AWAY 1MO AGO"), ODColor::textDim}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UsageFigures, TheLatestCommandLooksAtTheFirstOfEachListOnly)
{
    StudentUsage row = student(QStringLiteral("mara"));
    EXPECT_EQ(ODUsageFigures::latestCommandLabel(row), std::nullopt);
    row.recentCommands = {QStringLiteral("git pull"), QStringLiteral("ls")};
    EXPECT_EQ(ODUsageFigures::latestCommandLabel(row), (ODUsageCommand{QStringLiteral("git pull"), false}));
    row.activeCommands = {QString(), QStringLiteral("python train.py")};
    EXPECT_EQ(ODUsageFigures::latestCommandLabel(row), (ODUsageCommand{QStringLiteral("git pull"), false}));
    row.activeCommands = {QStringLiteral("python train.py")};
    EXPECT_EQ(ODUsageFigures::latestCommandLabel(row), (ODUsageCommand{QStringLiteral("python train.py"), true}));
    row.activeCommands = {};
    row.recentCommands = {QString(), QStringLiteral("ls")};
    EXPECT_EQ(ODUsageFigures::latestCommandLabel(row), std::nullopt);
}

TEST(UsageFigures, ThePrimarySourceIsTheFirstCurrentElseTheFirst)
{
    StudentUsage row = student(QStringLiteral("mara"));
    EXPECT_EQ(ODUsageFigures::primarySource(row), std::nullopt);
    ConnectionSource home{.source = QStringLiteral("a"), .displayName = QStringLiteral("home")};
    ConnectionSource lab{.source = QStringLiteral("b"), .displayName = QStringLiteral("lab"), .isCurrent = true};
    ConnectionSource cafe{.source = QStringLiteral("c"), .displayName = QStringLiteral("cafe"), .isCurrent = true};
    row.connectionSources = {home};
    EXPECT_EQ(ODUsageFigures::primarySource(row)->displayName, u"home");
    row.connectionSources = {home, lab, cafe};
    EXPECT_EQ(ODUsageFigures::primarySource(row)->displayName, u"lab");
}

TEST(UsageFigures, TelemetryIsAnyReportedActivity)
{
    const StudentUsage nothing = student(QStringLiteral("mara"));
    EXPECT_FALSE(ODUsageFigures::hasTelemetry(nothing));
    const auto with = [&](auto change) {
        StudentUsage row = nothing;
        change(row);
        return ODUsageFigures::hasTelemetry(row);
    };
    EXPECT_TRUE(with([](StudentUsage& r) { r.processCount = 1; }));
    EXPECT_TRUE(with([](StudentUsage& r) { r.gpuMemoryGB = 0.1; }));
    EXPECT_TRUE(with([](StudentUsage& r) { r.cpuPercent = 0.5; }));
    EXPECT_TRUE(with([](StudentUsage& r) { r.loginCount = 1; }));
    EXPECT_TRUE(with([](StudentUsage& r) { r.lastLogin = QString(); }));
    EXPECT_TRUE(with([](StudentUsage& r) { r.activeCommands = {QStringLiteral("top")}; }));
    EXPECT_TRUE(with([](StudentUsage& r) { r.recentCommands = {QStringLiteral("ls")}; }));
    EXPECT_TRUE(with([](StudentUsage& r) { r.connectionSources = {ConnectionSource{}}; }));
    // Training processes and memory alone do not count, nor figures that are no numbers.
    EXPECT_FALSE(with([](StudentUsage& r) { r.trainingProcessCount = 2; }));
    EXPECT_FALSE(with([](StudentUsage& r) { r.memoryGB = 4; }));
    EXPECT_FALSE(with([](StudentUsage& r) { r.cpuPercent = nan; }));
}

TEST(UsageFigures, TheBarRunsFromASliverToFull)
{
    EXPECT_DOUBLE_EQ(ODUsageFigures::barFraction(0, 8), 0.006);
    EXPECT_DOUBLE_EQ(ODUsageFigures::barFraction(4, 8), 0.5);
    EXPECT_DOUBLE_EQ(ODUsageFigures::barFraction(100, 80), 1);
    EXPECT_DOUBLE_EQ(ODUsageFigures::barFraction(nan, 8), 0.006);
    EXPECT_DOUBLE_EQ(ODUsageFigures::barFraction(-3, 8), 0.006);
}

TEST(UsageFigures, StatCellsShowCountsShareAndMemory)
{
    StudentUsage row = student(QStringLiteral("mara"));
    row.processCount = 4;
    row.cpuPercent = 1234.5;
    row.memoryGB = 3.45;
    row.loginCount = 0;
    const QList<ODRunStatCell> cells = ODUsageFigures::statCells(row);
    EXPECT_EQ(cells,
              (QList<ODRunStatCell>{{QStringLiteral("PROC"), QStringLiteral("4"), ODColor::textData},
                                    {QStringLiteral("TRAIN"), QStringLiteral("0"), ODColor::textDim},
                                    {QStringLiteral("CPU"), QStringLiteral("999%"), ODColor::amber},
                                    {QStringLiteral("RAM"), QStringLiteral("3.5G"), ODColor::textData},
                                    {QStringLiteral("LOGINS"), QStringLiteral("0"), ODColor::textDim}}));
    row.cpuPercent = -4;
    row.memoryGB = nan;
    const QList<ODRunStatCell> low = ODUsageFigures::statCells(row);
    EXPECT_EQ(low[2], (ODRunStatCell{QStringLiteral("CPU"), QStringLiteral("0%"), ODColor::textDim}));
    EXPECT_EQ(low[3], (ODRunStatCell{QStringLiteral("RAM"), QStringLiteral("—"), ODColor::textDim}));
    row.cpuPercent = nan;
    EXPECT_EQ(ODUsageFigures::statCells(row)[2].value, QStringLiteral("—"));
}

TEST(UsageFigures, TheCardNamesThePersonAndReadsTheLastLogin)
{
    const ODStudentDirectory directory({{QStringLiteral("mara"), QStringLiteral("Mara Ilves"), std::nullopt}}, nullptr);
    StudentUsage row = student(QStringLiteral("mara"), 12.34);
    row.loginCount = 12;
    row.lastLogin = lastLoginAgo(2 * day);
    ODUsageCardFigures card = ODUsageFigures::card(row, 80, fixedNow, directory);
    EXPECT_EQ(card.title, u"Mara Ilves");
    EXPECT_EQ(card.usernameLine, QStringLiteral("mara"));
    EXPECT_EQ(card.seenLabel, QStringLiteral("2d ago"));
    EXPECT_EQ(card.seenColor, ODColor::tealSoft);
    EXPECT_EQ(card.loginText, QStringLiteral("×12 logins"));
    EXPECT_EQ(card.gpuMemoryText, u"12.3 GB");
    EXPECT_EQ(card.toolTip, u"Open mara detail");
    EXPECT_TRUE(card.lastSeenText->startsWith(QStringLiteral("10.0.0.5 ")));

    row.username = QStringLiteral("jkoh");
    row.loginCount = 1;
    row.lastLogin = QStringLiteral("jkoh pts/1 nowhere");
    row.gpuMemoryGB = nan;
    card = ODUsageFigures::card(row, 80, fixedNow, directory);
    EXPECT_EQ(card.title, u"jkoh");
    EXPECT_EQ(card.usernameLine, std::nullopt);
    EXPECT_EQ(card.seenLabel, std::nullopt);
    EXPECT_EQ(card.loginText, QStringLiteral("×1 logins"));
    EXPECT_EQ(card.gpuMemoryText, u"—");
    EXPECT_EQ(card.gpuMemoryGB, 0);
}

} // namespace
} // namespace kestrov
