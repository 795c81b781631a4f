// The students overview's per-user model over one snapshot; the fold itself is tested with the aggregate.
#include "insight/FSInsightModel.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

TEST(FSInsightModel, ListsEveryAccountOnceHeaviestGPUUserFirst)
{
    const AppSnapshot snapshot{
        .processes = {{.owner = QStringLiteral("ana"),
                       .gpuMemoryMB = 2048,
                       .command = QStringLiteral("D"),
                       .kind = ProcessKind::training},
                      {.owner = QStringLiteral("ana"),
                       .gpuMemoryMB = 2048,
                       .command = QStringLiteral("D"),
                       .kind = ProcessKind::training},
                      {.owner = QStringLiteral("root"), .gpuMemoryMB = 8192, .kind = ProcessKind::gpu},
                      {.owner = QStringLiteral("ROOT"), .gpuMemoryMB = 1024, .kind = ProcessKind::gpu}},
        .usageSummaries = {{.students = {{.username = QStringLiteral("ana"),
                                          .processCount = 3,
                                          .gpuMemoryGB = 10,
                                          .activeCommands = {QStringLiteral("A"), QStringLiteral("B")}},
                                         {.username = QStringLiteral("root"), .gpuMemoryGB = 0}}},
                           {.students = {{.username = QStringLiteral("ana"),
                                          .processCount = 5,
                                          .gpuMemoryGB = 4,
                                          .lastLogin = QStringLiteral("Mon 10:00"),
                                          .activeCommands = {QStringLiteral("B"), QStringLiteral("C")}}}}}};

    const FSInsightModel model(snapshot);
    ASSERT_EQ(model.users.size(), 3);
    const FSUserAggregate& ana = model.users[0];
    EXPECT_EQ(ana.username, u"ana");
    EXPECT_EQ(ana.processCount, 7);
    EXPECT_EQ(ana.trainingProcessCount, 2);
    EXPECT_EQ(ana.gpuMemoryGB, 14);
    EXPECT_EQ(ana.lastLogin, QStringLiteral("Mon 10:00"));
    EXPECT_EQ(ana.activeCommands,
              (QList<QString>{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
    // The root row is listed; root's process is not, while a user spelled ROOT is one.
    EXPECT_EQ(model.users[1].username, u"ROOT");
    EXPECT_EQ(model.users[1].gpuMemoryGB, 1);
    EXPECT_EQ(model.users[2].username, u"root");
    EXPECT_EQ(model.users[2].processCount, 0);

    EXPECT_TRUE(FSInsightModel(AppSnapshot{}).users.isEmpty());
}

} // namespace
