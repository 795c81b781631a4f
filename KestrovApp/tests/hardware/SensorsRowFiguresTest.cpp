#include "screens/hardware/SensorsRowFigures.h"
#include "HardwareFixtures.h"
#include "design/tokens/ODColor.h"

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace hardware_test;

TEST(SensorsRowFigures, DiskRatesSwitchToMegabytesAt1024KBps)
{
    const struct {
        double kbps;
        const char* text;
    } cases[] = {{0, "0 KB/s"},      {512, "512 KB/s"},  {1023, "1023 KB/s"}, {1023.6, "1024 KB/s"},
                 {1024, "1.0 MB/s"}, {1536, "1.5 MB/s"}, {2048, "2.0 MB/s"}};
    for (const auto& c : cases)
        EXPECT_EQ(SensorsRowFigures::diskRateText(c.kbps), c.text) << c.kbps;
}

TEST(SensorsRowFigures, ThermalLinesTakeTheirColourFromStrictBoundsAndClampTheBar)
{
    const struct {
        double celsius;
        QColor tint;
        double fraction;
        const char* text;
    } cases[] = {{68.0, ODColor::green, 0.68, "68°C"}, {68.1, ODColor::amber, 0.681, "68°C"},
                 {75.0, ODColor::amber, 0.75, "75°C"}, {75.1, ODColor::red, 0.751, "75°C"},
                 {130, ODColor::red, 1, "130°C"},      {-5, ODColor::green, 0, "-5°C"}};
    for (const auto& c : cases) {
        const ODSensorsRowModel model
            = SensorsRowFigures::model({sensors("node1", {{QStringLiteral("Package id 0"), c.celsius}}, {}, {})});
        ASSERT_EQ(model.thermals.size(), 1);
        const ODThermalLine& line = model.thermals[0].lines.value(0);
        EXPECT_EQ(line.tint, c.tint) << c.celsius;
        EXPECT_DOUBLE_EQ(line.fraction, c.fraction) << c.celsius;
        EXPECT_EQ(line.valueText, c.text) << c.celsius;
    }
}

TEST(SensorsRowFigures, DiskScalesAreSharedByEveryServerAndNeverBelowOne)
{
    const ODSensorsRowModel idle = SensorsRowFigures::model({sensors("node1", {}, {{"sda", 0.5, 0.2, {}}}, {})});
    EXPECT_EQ(idle.readScale, 1);
    EXPECT_EQ(idle.writeScale, 1);
    EXPECT_DOUBLE_EQ(idle.disks.value(0).readFraction, 0.5) << "half a bar against the floor of 1";

    const ODSensorsRowModel busy = SensorsRowFigures::model({
        sensors("a", {}, {{"sda", 1000, 10, {}}, {"sdb", 10, 4096, {}}}, {}),
        sensors("b", {}, {{"nvme0n1", 2000, 2048, {}}}, {}),
    });
    EXPECT_EQ(busy.readScale, 2000);
    EXPECT_EQ(busy.writeScale, 4096);
    ASSERT_EQ(busy.disks.size(), 3);
    EXPECT_EQ(busy.disks[0], (ODDiskLine{"a/sda", "r 1000 KB/s · w 10 KB/s", 0.5, 10.0 / 4096}));
    EXPECT_DOUBLE_EQ(busy.disks[1].writeFraction, 1) << "the busiest writer of all servers fills its bar";
    EXPECT_EQ(busy.disks[2].name, "b/nvme0n1");
    EXPECT_EQ(busy.disks[2].ratesText, "r 2.0 MB/s · w 2.0 MB/s");
}

TEST(SensorsRowFigures, OneServerShowsBareNamesAndItsLoadsLarge)
{
    const ODSensorsRowModel model = SensorsRowFigures::model({sensors(
        "node1", {{"Package id 0", 55}, {"Core 0", 52}}, {{"sda", 10, 20, {}}}, {0.52, 0.71, 0.93}, 1'700'000'000)});
    EXPECT_FALSE(model.empty);
    ASSERT_EQ(model.thermals.size(), 1);
    EXPECT_EQ(model.thermals[0].serverLabel, std::nullopt);
    EXPECT_EQ(model.thermals[0].lines.size(), 2);
    EXPECT_EQ(model.disks.value(0).name, "sda");
    EXPECT_TRUE(model.singleLoad);
    EXPECT_EQ(model.loads, (QList<ODLoadBlock>{{"node1", {"0.5", "0.7", "0.9"}}}));
    EXPECT_EQ(SensorsRowFigures::capturedText(*model.newestLoadCapture,
                                              QDateTime::fromSecsSinceEpoch(1'700'000'005, Qt::UTC)),
              "captured 5s ago");
    EXPECT_EQ(SensorsRowFigures::loadColor(0), ODColor::teal);
    EXPECT_EQ(SensorsRowFigures::loadColor(1), ODColor::textTertiary);
    EXPECT_EQ(SensorsRowFigures::loadColor(2), ODColor::textTertiary);
}

TEST(SensorsRowFigures, ServerNamesFollowTheRecordCountWhileTheLoadLayoutFollowsTheServersWithLoads)
{
    const ODSensorsRowModel both = SensorsRowFigures::model({
        sensors("alpha", {{"Package id 0", 50}}, {{"sda", 1, 1, {}}}, {0.5, 0.7, 0.9}, 1'700'000'000),
        sensors("beta", {{"Package id 0", 60}}, {}, {1.25, 1.0, 2.0}, 1'700'000'030),
    });
    EXPECT_EQ(both.thermals[0].serverLabel, "ALPHA");
    EXPECT_EQ(both.disks.value(0).name, "alpha/sda");
    EXPECT_FALSE(both.singleLoad);
    EXPECT_EQ(both.loads.value(0).figures.join(" · "), "0.5 · 0.7 · 0.9");
    EXPECT_EQ(both.newestLoadCapture, QDateTime::fromSecsSinceEpoch(1'700'000'030, Qt::UTC));

    const ODSensorsRowModel oneWithLoads = SensorsRowFigures::model({
        sensors("alpha", {{"Package id 0", 50}}, {{"sda", 1, 1, {}}}, {}),
        sensors("beta", {}, {}, {0.5, 0.7, 0.9}),
    });
    EXPECT_EQ(oneWithLoads.thermals.size(), 1) << "only servers with readings get a block";
    EXPECT_EQ(oneWithLoads.thermals[0].serverLabel, "ALPHA");
    EXPECT_EQ(oneWithLoads.disks.value(0).name, "alpha/sda");
    EXPECT_TRUE(oneWithLoads.singleLoad) << "beta's figures large, without its name";
}

TEST(SensorsRowFigures, EmptyRecordsAndLoadCounts)
{
    EXPECT_TRUE(SensorsRowFigures::model({}).empty);
    const ODSensorsRowModel blank = SensorsRowFigures::model({sensors("node1", {}, {}, {})});
    EXPECT_FALSE(blank.empty);
    EXPECT_TRUE(blank.thermals.isEmpty());
    EXPECT_TRUE(blank.disks.isEmpty());
    EXPECT_TRUE(blank.loads.isEmpty());
    EXPECT_EQ(blank.newestLoadCapture, std::nullopt) << "no footer without loads";

    EXPECT_EQ(SensorsRowFigures::model({sensors("n", {}, {}, {1, 2})}).loads[0].figures,
              (QList<QString>{"1.0", "2.0"}));
    EXPECT_EQ(SensorsRowFigures::model({sensors("n", {}, {}, {1, 2, 3, 4, 5})}).loads[0].figures.size(), 3);
}

} // namespace
TEST(SensorsRowFigures, TheEmptyCardSaysTheAgentReportedNoSensors)
{
    const ODSensorsEmptyText empty = SensorsRowFigures::emptyText();
    EXPECT_EQ(empty.title, "No sensor telemetry reported");
    EXPECT_TRUE(empty.hint.contains(QStringLiteral("once the agent reports")));
}

} // namespace kestrov
