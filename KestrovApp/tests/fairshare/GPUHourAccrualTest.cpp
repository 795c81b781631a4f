// What one snapshot credits: GPU memory per user from usage rows and processes, the excluded accounts,
// and the hours of one tick shared by memory.
#include "fairshare/GPUHourAccrual.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kestrov;
using Memory = GPUHourAccrual::Memory;

namespace {

StudentUsage row(const QString& name, double gpuMemoryGB)
{
    return {.username = name, .gpuMemoryGB = gpuMemoryGB};
}

ProcessStat process(const QString& owner, std::optional<double> gpuMemoryMB, ProcessKind kind = ProcessKind::training)
{
    return {.owner = owner, .gpuMemoryMB = gpuMemoryMB, .kind = kind};
}

ServerSummary drawing(QList<double> watts)
{
    ServerSummary server{.name = QStringLiteral("node1"), .state = ServerConnectionState::connected};
    for (const double w : watts)
        server.gpus.append(GPUStat{.powerDrawW = w});
    return server;
}

TEST(GPUHourAccrual, CountsGPUMemoryFromRowsThenFromAllTheProcessesOfTheOthers)
{
    const AppSnapshot snapshot{
        .processes = {process(QStringLiteral("procs"), 4096), process(QStringLiteral("procs"), 2048),
                      process(QStringLiteral("procs"), 1024), process(QStringLiteral("ada"), 8192),
                      process(QStringLiteral("idle"), 0), process(QStringLiteral("idle"), 4096),
                      process(QStringLiteral("nomem"), std::nullopt), process(QStringLiteral("Ada"), 1024),
                      process(QStringLiteral("sys"), 4096, ProcessKind::system), process(QStringLiteral("ROOT"), 4096),
                      process(QStringLiteral("Node_Exporter"), 4096)},
        .usageSummaries = {{.students = {row(QStringLiteral("ada"), 8), row(QStringLiteral("zero"), 0),
                                         row(QStringLiteral("Root"), 50)}},
                           {.students = {row(QStringLiteral("ada"), 8), row(QStringLiteral("polkitd"), 3)}}}};

    // ada's rows add up and her processes are not counted; a 0 GB row still names its user; a process-only
    // user counts all their processes, also when the first (busiest) holds none; a differently-cased name is
    // another user; excluded accounts in any case and system processes are never counted.
    const QList<Memory> expected{{QStringLiteral("ada"), 16},  {QStringLiteral("zero"), 0},
                                 {QStringLiteral("procs"), 7}, {QStringLiteral("idle"), 4},
                                 {QStringLiteral("nomem"), 0}, {QStringLiteral("Ada"), 1}};
    EXPECT_EQ(GPUHourAccrual::gpuMemoryGB(snapshot), expected);
}

TEST(GPUHourAccrual, AUserWithAZeroRowIsNotCreditedThroughProcesses)
{
    const AppSnapshot snapshot{.servers = {drawing({600})},
                               .processes = {process(QStringLiteral("zero"), 8192)},
                               .usageSummaries = {{.students = {row(QStringLiteral("zero"), 0)}}}};
    EXPECT_TRUE(GPUHourAccrual::credits(snapshot).isEmpty());
}

TEST(GPUHourAccrual, SharesOneTickOfThePowerByMemory)
{
    // The worked example: 30 GB and 10 GB while the GPUs draw 1,200 W.
    const AppSnapshot snapshot{.servers = {drawing({700, 500})},
                               .usageSummaries
                               = {{.students = {row(QStringLiteral("ada"), 30), row(QStringLiteral("bob"), 10)}}}};
    const QList<GPUHourAccrual::Credit> credits = GPUHourAccrual::credits(snapshot);
    ASSERT_EQ(credits.size(), 2);
    EXPECT_EQ(credits[0].username, u"ada");
    EXPECT_EQ(credits[0].gpuHours, 1200 * 0.75 / 300.0 * 0.0005555555555555556);
    EXPECT_NEAR(credits[0].gpuHours, 0.0016667, 1e-7);
    EXPECT_EQ(credits[1].username, u"bob");
    EXPECT_NEAR(credits[1].gpuHours, 0.0005556, 1e-7);
}

TEST(GPUHourAccrual, CreditsNothingWithoutPowerMemoryOrAFiniteFigure)
{
    const QList<StudentUsage> users{row(QStringLiteral("ada"), 30), row(QStringLiteral("bob"), 10)};
    const struct {
        const char* what;
        AppSnapshot snapshot;
    } cases[] = {
        {"GPUs at 0 W", {.servers = {drawing({0, 0})}, .usageSummaries = {{.students = users}}}},
        {"no GPU memory",
         {.servers = {drawing({300})}, .usageSummaries = {{.students = {row(QStringLiteral("a"), 0)}}}}},
        {"negative power", {.servers = {drawing({-300})}, .usageSummaries = {{.students = users}}}},
        {"infinite power",
         {.servers = {drawing({std::numeric_limits<double>::infinity()})}, .usageSummaries = {{.students = users}}}},
        {"NaN power",
         {.servers = {drawing({std::numeric_limits<double>::quiet_NaN()})}, .usageSummaries = {{.students = users}}}},
        {"nothing at all", {}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(GPUHourAccrual::credits(c.snapshot).isEmpty()) << c.what;
}

} // namespace
