#include "support/RecordRules.h"

#include "model/AgentStatus.h"
#include "model/UsageSummary.h"

using namespace kestrov;
using namespace kestrov::test;

namespace {

QJsonObject agentExport()
{
    return loadFixture(QStringLiteral("records/agent-export.json"));
}

std::vector<RecordCase> usageRecords()
{
    return {
        {"UsageSummary",
         recordCodec<UsageSummary>(),
         objectAt(agentExport(), QStringLiteral("usage")),
         {required("serverName"), required("generatedAt"), required("days", 7.5), required("summary"),
          required("summarySource"), required("students")}},
        {"StudentUsage",
         recordCodec<StudentUsage>(),
         objectAt(agentExport(), QStringLiteral("usage/students/0")),
         {required("username"), required("processCount"), required("trainingProcessCount"), required("cpuPercent"),
          required("memoryGB"), required("gpuMemoryGB"), required("loginCount"), optional("lastLogin"),
          tolerantList("activeCommands"), tolerantList("recentCommands"), tolerantList("connectionSources")}},
        {"ConnectionSource",
         recordCodec<ConnectionSource>(),
         objectAt(agentExport(), QStringLiteral("usage/students/0/connectionSources/0")),
         {required("source"), required("displayName"), required("kind", QStringLiteral("privateNetwork")),
          required("vpnProbability"), required("evidence"), required("isCurrent", QStringLiteral("true")),
          optional("countryCode"), optional("countryName"), optional("countryFlag"), optional("networkLabel")}},
        {"AgentStatus",
         recordCodec<AgentStatus>(),
         objectAt(agentExport(), QStringLiteral("agent")),
         {required("serverName"), required("ok", 1), required("version"), optional("startedAt"),
          required("generatedAt"), optional("cacheGeneratedAt"), optional("intervalSeconds"),
          optional("processLimit", 300.5)}},
    };
}

INSTANTIATE_TEST_SUITE_P(UsageRecords, RecordSamples, ::testing::ValuesIn(usageRecords()), recordCaseName);
INSTANTIATE_TEST_SUITE_P(UsageRecords,
                         RecordFieldRules,
                         ::testing::ValuesIn(fieldCases(usageRecords())),
                         fieldCaseName);

TEST(UsageSummary, OneBadStudentFailsTheSummary)
{
    QJsonObject usage = objectAt(agentExport(), QStringLiteral("usage"));
    QJsonObject nameless = objectAt(usage, QStringLiteral("students/0"));
    nameless.remove(QStringLiteral("username"));
    usage.insert(QStringLiteral("students"),
                 QJsonArray{usage.value(QStringLiteral("students")).toArray()[0], nameless});
    EXPECT_FALSE(UsageSummary::fromJson(usage));

    usage.insert(QStringLiteral("students"), QJsonArray());
    const auto empty = UsageSummary::fromJson(usage);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->students.isEmpty());
}

TEST(StudentUsage, BadSourceOrCommandCostsOnlyItself)
{
    QJsonObject row = objectAt(agentExport(), QStringLiteral("usage/students/0"));
    QJsonObject unlisted = objectAt(row, QStringLiteral("connectionSources/0"));
    unlisted.insert(QStringLiteral("kind"), QStringLiteral("satellite"));
    QJsonObject valid = objectAt(row, QStringLiteral("connectionSources/0"));
    valid.insert(QStringLiteral("source"), QStringLiteral("198.51.100.20"));
    row.insert(QStringLiteral("connectionSources"), QJsonArray{unlisted, valid});
    row.insert(QStringLiteral("activeCommands"), QJsonArray{QStringLiteral("a"), 7, QStringLiteral("b")});

    const auto student = StudentUsage::fromJson(row);
    ASSERT_TRUE(student);
    ASSERT_EQ(student->connectionSources.size(), 1);
    EXPECT_EQ(student->connectionSources[0].source, u"198.51.100.20");
    EXPECT_EQ(student->activeCommands, (QList<QString>{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(UsageRecords, Identities)
{
    const auto usage = UsageSummary::fromJson(objectAt(agentExport(), QStringLiteral("usage")));
    ASSERT_TRUE(usage);
    UsageSummary alpha = usage->withServerName(QStringLiteral("alpha"));
    EXPECT_EQ(alpha.id(), u"alpha-7");
    EXPECT_EQ(alpha.students, usage->students);
    EXPECT_EQ(alpha.generatedAt, usage->generatedAt);
    EXPECT_EQ(usage->students[0].id(), u"mara");

    ConnectionSource source = usage->students[0].connectionSources[0];
    EXPECT_EQ(source.id(), u"10.0.0.5-private_network-true");
    source.isCurrent = false;
    EXPECT_EQ(source.id(), u"10.0.0.5-private_network-false");

    const auto agent = AgentStatus::fromJson(objectAt(agentExport(), QStringLiteral("agent")));
    ASSERT_TRUE(agent);
    EXPECT_EQ(agent->withServerName(QStringLiteral("alpha")).id(), u"alpha");
}

} // namespace
