#include "support/RecordRules.h"

#include "model/AppSnapshot.h"

using namespace kestrov;
using namespace kestrov::test;

namespace {

// A snapshot with at least one element in each of its twelve lists: the cache-shaped records plus
// the agent's export records, each wrapped in its list.
QJsonObject sampleSnapshot()
{
    QJsonObject snapshot = loadFixture(QStringLiteral("records/snapshot-records.json"));
    const QJsonObject agentExport = loadFixture(QStringLiteral("records/agent-export.json"));
    const auto wrap = [&](const char* listKey, const char* exportKey) {
        snapshot.insert(QLatin1StringView(listKey), QJsonArray{agentExport.value(QLatin1StringView(exportKey))});
    };
    wrap("usageSummaries", "usage");
    wrap("networkSummaries", "network");
    wrap("agentStatuses", "agent");
    wrap("labEventStores", "labEventStore");
    wrap("recorderHealth", "trainingRecorder");
    wrap("modelManagers", "modelManager");
    snapshot.insert(QStringLiteral("labEvents"), agentExport.value(QStringLiteral("labEvents")));
    return snapshot;
}

std::vector<RecordCase> snapshotRecords()
{
    // Store, recorder and model-manager entries read `{}` as all defaults; a wrong type still fails them.
    const QJsonObject wrongServerName{{QStringLiteral("serverName"), 7}};
    return {
        {"AppSnapshot",
         recordCodec<AppSnapshot>(),
         sampleSnapshot(),
         {required("timestamp", 1772366405), tolerantList("servers"), tolerantList("runs"), tolerantList("alerts"),
          tolerantList("processes"), tolerantList("usageSummaries"), tolerantList("networkSummaries"),
          tolerantList("agentStatuses"), tolerantList("labEvents"), tolerantList("labEventStores", wrongServerName),
          tolerantList("sensors"), tolerantList("recorderHealth", wrongServerName),
          tolerantList("modelManagers", wrongServerName)}},
    };
}

INSTANTIATE_TEST_SUITE_P(SnapshotRecords, RecordSamples, ::testing::ValuesIn(snapshotRecords()), recordCaseName);
INSTANTIATE_TEST_SUITE_P(SnapshotRecords,
                         RecordFieldRules,
                         ::testing::ValuesIn(fieldCases(snapshotRecords())),
                         fieldCaseName);

TEST(AppSnapshot, TimestampAloneGivesTwelveEmptyLists)
{
    const auto decoded = AppSnapshot::fromJson(parseJson(R"({"timestamp": "2026-03-01T12:00:05Z"})"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, AppSnapshot{.timestamp = QDateTime(QDate(2026, 3, 1), QTime(12, 0, 5), Qt::UTC)});

    const QJsonObject written = decoded->toJson();
    EXPECT_EQ(written.size(), 13);
    for (const QString& key : written.keys()) {
        if (key != u"timestamp") {
            EXPECT_EQ(written.value(key), QJsonArray()) << key.toStdString();
        }
    }
}

TEST(AppSnapshot, BadElementsCostOnlyThemselvesAndUnknownKeysAreIgnored)
{
    QJsonObject json = sampleSnapshot();
    QJsonObject offline = objectAt(json, QStringLiteral("servers/0"));
    QJsonObject other = offline;
    offline.insert(QStringLiteral("state"), QStringLiteral("Offline"));
    other.insert(QStringLiteral("name"), QStringLiteral("second"));
    json.insert(QStringLiteral("servers"), QJsonArray{offline, other});
    json.insert(QStringLiteral("futureKey"), QJsonArray{1, 2});

    const auto decoded = AppSnapshot::fromJson(json, fixedContext());
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->servers.size(), 1);
    EXPECT_EQ(decoded->servers[0].name, u"second");
    EXPECT_EQ(decoded->runs.size(), 1);
}

GPUStat gpu(double utilization, double power)
{
    return GPUStat{.utilizationPercent = utilization, .powerDrawW = power};
}

TEST(AppSnapshot, GPUAggregates)
{
    AppSnapshot snapshot{.servers
                         = {ServerSummary{.name = QStringLiteral("a")}, ServerSummary{.name = QStringLiteral("b")}}};
    EXPECT_EQ(snapshot.averageGPUUtilization(), 0.0);
    EXPECT_EQ(snapshot.totalPowerDrawW(), 0.0);

    snapshot.servers[0].gpus = {gpu(50, 300.5), gpu(100, 250)};
    snapshot.servers[1].gpus = {gpu(0, 49.5)};
    EXPECT_EQ(snapshot.averageGPUUtilization(), 50.0);
    EXPECT_EQ(snapshot.totalPowerDrawW(), 600.0);
}

TEST(AppSnapshot, ActiveRunsAreWarmingUpRunningOrStalled)
{
    AppSnapshot snapshot;
    for (RunStatus status : allCases<RunStatus>())
        snapshot.runs.append(TrainingRun{.status = status});
    EXPECT_EQ(snapshot.runs.size(), 7);
    EXPECT_EQ(snapshot.activeRunCount(), 3);
}

TEST(AppSnapshot, ProcessCounts)
{
    AppSnapshot snapshot;
    EXPECT_EQ(snapshot.activeProcessCount(), 0);
    EXPECT_EQ(snapshot.trainingProcessCount(), 0);
    for (ProcessKind kind : allCases<ProcessKind>())
        snapshot.processes.append(ProcessStat{.kind = kind});
    EXPECT_EQ(snapshot.activeProcessCount(), 6);
    EXPECT_EQ(snapshot.trainingProcessCount(), 3);
}

TEST(AppSnapshot, ModelManagerIsTheFirstExactNameMatch)
{
    const AppSnapshot snapshot{.modelManagers = {
                                   ModelManager{.serverName = QStringLiteral("atlas"), .running = false},
                                   ModelManager{.serverName = QStringLiteral("atlas"), .running = true},
                                   ModelManager{.serverName = QStringLiteral("borealis"), .running = true},
                               }};
    ASSERT_TRUE(snapshot.modelManager(QStringLiteral("atlas")));
    EXPECT_FALSE(snapshot.modelManager(QStringLiteral("atlas"))->running);
    EXPECT_TRUE(snapshot.modelManager(QStringLiteral("borealis"))->running);
    EXPECT_EQ(snapshot.modelManager(QStringLiteral("Atlas")), std::nullopt);
    EXPECT_EQ(snapshot.modelManager(QString()), std::nullopt);
}

TEST(AppSnapshot, EmptyIsMadeOnceAndLaterClocksAreIgnored)
{
    const QDateTime firstUse = fixedNow();
    const AppSnapshot& first = AppSnapshot::empty([&] { return firstUse; });
    const AppSnapshot& minuteLater = AppSnapshot::empty([&] { return firstUse.addSecs(60); });

    EXPECT_EQ(&first, &minuteLater);
    EXPECT_EQ(first, minuteLater);
    EXPECT_TRUE(first.timestamp.isValid());
    EXPECT_NE(minuteLater.timestamp, firstUse.addSecs(60));
    EXPECT_EQ(first, AppSnapshot{.timestamp = first.timestamp});
}

} // namespace
