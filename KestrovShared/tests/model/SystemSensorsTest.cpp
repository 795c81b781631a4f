#include "support/RecordRules.h"

#include "model/SystemSensors.h"

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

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

TEST(SystemSensors, DiskTotalsSkipOnlyPartitionsOfListedDisks)
{
    const auto totalOf = [](QStringList devices) {
        SystemSensors sensors;
        for (const QString& device : devices)
            sensors.diskIO.append({device, 1, 2, std::nullopt});
        return sensors.totalDiskReadKBps();
    };
    EXPECT_EQ(totalOf({u"sda"_s, u"sda1"_s, u"sda15"_s}), 1);
    EXPECT_EQ(totalOf({u"sda1"_s, u"sda2"_s}), 2); // their disk is not listed
    EXPECT_EQ(totalOf({u"sda"_s, u"sdaa"_s, u"sdaa1"_s}), 2);
    EXPECT_EQ(totalOf({u"nvme0n1"_s, u"nvme0n1p1"_s, u"nvme0n1p2"_s}), 1);
    EXPECT_EQ(totalOf({u"nvme0n1"_s, u"nvme0n10"_s, u"nvme0n1p"_s}), 3); // a namespace and no number
    EXPECT_EQ(totalOf({u"mmcblk0"_s, u"mmcblk0p1"_s, u"mmcblk0boot0"_s}), 2);
    EXPECT_EQ(totalOf({u"sda"_s, u"sdap1"_s, u"dm-0"_s, u"md0"_s, u"md0p1"_s}), 4);
    SystemSensors both;
    both.diskIO = {{u"vda"_s, 1.5, 10, std::nullopt}, {u"vda1"_s, 1.5, 10, std::nullopt}};
    EXPECT_EQ(both.totalDiskWriteKBps(), 10);
    EXPECT_EQ(both.diskIO.size(), 2); // the list itself is unchanged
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
