#include "RecordRules.h"

#include "model/SystemSensors.h"

using namespace kestrov;
using namespace kestrov::test;

namespace {

QJsonObject sensors()
{
    return objectAt(loadFixture(QStringLiteral("records/snapshot-records.json")), QStringLiteral("sensors/0"));
}

std::vector<RecordCase> sensorRecords()
{
    return {
        {"SystemSensors",
         recordCodec<SystemSensors>(),
         sensors(),
         {required("serverName"), required("capturedAt"), required("cpuTemperatures"), required("diskIO"),
          required("loadAverage")}},
        {"CPUTemperature",
         recordCodec<CPUTemperature>(),
         objectAt(sensors(), QStringLiteral("cpuTemperatures/0")),
         {required("label"), required("celsius")}},
        {"DiskIORate",
         recordCodec<DiskIORate>(),
         objectAt(sensors(), QStringLiteral("diskIO/0")),
         {required("device"), required("readKBps"), required("writeKBps"), optional("utilizationPercent")}},
    };
}

INSTANTIATE_TEST_SUITE_P(SensorRecords, RecordSamples, ::testing::ValuesIn(sensorRecords()), recordCaseName);
INSTANTIATE_TEST_SUITE_P(SensorRecords,
                         RecordFieldRules,
                         ::testing::ValuesIn(fieldCases(sensorRecords())),
                         fieldCaseName);

SystemSensors withReadings(QList<double> celsius, QList<std::pair<double, double>> rates)
{
    SystemSensors s{.serverName = QStringLiteral("atlas")};
    for (double c : celsius)
        s.cpuTemperatures.append({QStringLiteral("zone"), c});
    for (const auto& [read, write] : rates)
        s.diskIO.append({QStringLiteral("sda"), read, write, std::nullopt});
    return s;
}

TEST(SystemSensors, PeakTemperature)
{
    EXPECT_EQ(withReadings({40.5, 72.0, 65.0}, {}).peakCPUTempC(), 72.0);
    EXPECT_EQ(withReadings({-3.0}, {}).peakCPUTempC(), -3.0);
    EXPECT_EQ(withReadings({-7.5, -3.0}, {}).peakCPUTempC(), -3.0);
    EXPECT_EQ(withReadings({}, {}).peakCPUTempC(), std::nullopt);
}

TEST(SystemSensors, DiskTotals)
{
    const SystemSensors none = withReadings({}, {});
    EXPECT_EQ(none.totalDiskReadKBps(), 0);
    EXPECT_EQ(none.totalDiskWriteKBps(), 0);
    const SystemSensors two = withReadings({}, {{100.5, 1.0}, {200.25, 2.5}});
    EXPECT_DOUBLE_EQ(two.totalDiskReadKBps(), 300.75);
    EXPECT_DOUBLE_EQ(two.totalDiskWriteKBps(), 3.5);
}

TEST(SystemSensors, EmptyListsReadAndRenamingKeepsTheReadings)
{
    QJsonObject object = sensors();
    object.insert(QStringLiteral("loadAverage"), QJsonArray());
    const auto decoded = SystemSensors::fromJson(object);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->loadAverage.isEmpty());

    const SystemSensors renamed = decoded->withServerName(QStringLiteral("atlas-prod"));
    EXPECT_EQ(renamed.id(), u"atlas-prod");
    EXPECT_EQ(renamed.withServerName(decoded->serverName), *decoded);
}

} // namespace
