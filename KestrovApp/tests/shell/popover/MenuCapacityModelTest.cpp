// The capacity tiles, the flat GPU list shared with the dashboard, and the GPU fleet rows.
#include "QtPrinting.h"
#include "insight/SnapshotFixture.h"

#include "design/tokens/SystemPalette.h"
#include "insight/FleetGPU.h"
#include "shell/popover/MenuCapacityModel.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

QStringList values(const QList<MenuCapacityCell>& cells)
{
    QStringList found;
    for (const MenuCapacityCell& cell : cells)
        found << cell.title + u'=' + cell.value + u'|' + cell.detail;
    return found;
}

QStringList entryIDs(const QList<FleetGPU>& entries)
{
    QStringList found;
    for (const FleetGPU& entry : entries)
        found << entry.serverName + u'#' + QString::number(entry.gpu.index);
    return found;
}

const char* twoServersAndAThird = R"({"servers": [
    {"name": "a", "gpus": [{"index": 0}, {"index": 1}]},
    {"name": "b", "gpus": [{"index": 0}, {"index": 1, "utilizationPercent": 100}]},
    {"name": "c", "gpus": [{"index": 0, "utilizationPercent": 100}]}]})";

} // namespace

TEST(MenuCapacityModel, AnEmptySnapshotShowsZeroEverywhere)
{
    const AppSnapshot empty = snapshotFixture("{}");
    EXPECT_EQ(
        values(MenuCapacityModel::cells(empty)),
        (QStringList{u"CPU Sum=0%|all visible processes"_s, u"RSS=0.0 GB|resident memory"_s, u"GPU Load=0%|0 devices"_s,
                     u"VRAM=0/0 GB|allocated / total"_s, u"Power=0 W|GPU draw"_s, u"Workloads=0|0 processes"_s}));
    EXPECT_TRUE(allGPUs(empty).isEmpty());
    EXPECT_FALSE(MenuCapacityModel::hasActiveUsage(MenuCapacityModel::visibleEntries(empty)));
}

TEST(MenuCapacityModel, TilesOfABusySnapshot)
{
    const AppSnapshot snapshot = snapshotFixture(R"({
        "servers": [{"name": "a", "gpus": [
            {"utilizationPercent": 80, "memoryUsedMB": 40960, "memoryTotalMB": 327680, "powerDrawW": 300.7},
            {"utilizationPercent": 21, "memoryUsedMB": 40960, "memoryTotalMB": 327680, "powerDrawW": 100.6}]}],
        "processes": [
            {"kind": "training", "cpuPercent": 180.5, "residentMemoryKB": 1048576},
            {"kind": "system", "cpuPercent": 10, "residentMemoryKB": 524288},
            {"kind": "other", "cpuPercent": 9.9, "residentMemoryKB": 1},
            {"kind": "notebook", "cpuPercent": 0}]})");
    const QList<MenuCapacityCell> cells = MenuCapacityModel::cells(snapshot);
    EXPECT_EQ(values(cells),
              (QStringList{u"CPU Sum=200%|all visible processes"_s, u"RSS=1.5 GB|resident memory"_s,
                           u"GPU Load=50%|2 devices"_s, u"VRAM=80/640 GB|allocated / total"_s,
                           u"Power=401 W|GPU draw"_s, u"Workloads=2|4 processes"_s}));
    QStringList looks;
    for (const MenuCapacityCell& cell : cells)
        looks << cell.symbol;
    EXPECT_EQ(looks,
              (QStringList{u"cpu.fill"_s, u"memorychip.fill"_s, u"gauge.with.dots.needle.67percent"_s,
                           u"rectangle.stack.badge.person.crop"_s, u"bolt.fill"_s, u"waveform.path.ecg"_s}));
    EXPECT_EQ(cells[3].tint, SystemPalette::purple);
}

TEST(MenuCapacityModel, VRAMTotalsAreTruncatedToWholeGB)
{
    EXPECT_EQ(MenuCapacityModel::vramText(snapshotFixture(
                  R"({"servers": [{"name": "a", "gpus": [{"memoryUsedMB": 1023, "memoryTotalMB": 1945.6}]}]})")),
              u"0/1 GB"_s);
}

TEST(MenuCapacityModel, AllGPUsListsServersInOrderAndEveryGPUCounts)
{
    const AppSnapshot snapshot = snapshotFixture(twoServersAndAThird);
    EXPECT_EQ(allGPUs(snapshot).size(), 5);
    EXPECT_EQ(entryIDs(fleetGPUs(snapshot)), (QStringList{u"a#0"_s, u"a#1"_s, u"b#0"_s, u"b#1"_s, u"c#0"_s}));
    EXPECT_EQ(entryIDs(MenuCapacityModel::visibleEntries(snapshot)),
              (QStringList{u"a#0"_s, u"a#1"_s, u"b#0"_s, u"b#1"_s}));
    EXPECT_EQ(MenuCapacityModel::deviceCountText(snapshot), u"5 devices"_s);
    const FleetGPU first = fleetGPUs(snapshot).first();
    EXPECT_EQ(first.id(), StableID::uuid(u"a"_s).toString(QUuid::WithoutBraces).toUpper() + u"-0"_s);
}

TEST(MenuCapacityModel, TheGPUListShowsOnlyWhileOneOfTheFirstFourIsInUse)
{
    struct Case {
        const char* gpus;
        bool shown;
    };
    for (const Case& c : {
             Case{R"([{"utilizationPercent": 0.9, "memoryUsedMB": 255.9}, {}, {}, {},
                      {"utilizationPercent": 100, "memoryUsedMB": 80000}])",
                  false},
             Case{R"([{"utilizationPercent": 1.0}])", true},
             Case{R"([{"memoryUsedMB": 256}])", true},
             Case{R"([{}, {}, {}, {"memoryUsedMB": 300}])", true},
         }) {
        const QByteArray json = R"({"servers": [{"name": "a", "gpus": )" + QByteArray(c.gpus) + "}]}";
        EXPECT_EQ(MenuCapacityModel::hasActiveUsage(MenuCapacityModel::visibleEntries(snapshotFixture(json))), c.shown)
            << c.gpus;
    }
}

TEST(MenuCapacityModel, GPURowFigures)
{
    struct Case {
        double utilization;
        double fraction;
        QColor tint;
        const char* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c : {
             Case{70.0, 0.7, SystemPalette::blue, "70%"},
             Case{70.5, 0.705, SystemPalette::green, "70%"},
             Case{123.9, 1.0, SystemPalette::green, "123%"},
             Case{-5, 0.0, SystemPalette::blue, "-5%"},
             Case{nan, 0.0, SystemPalette::blue, "—%"},
         }) {
        const GPUStat gpu{.index = 3, .utilizationPercent = c.utilization, .powerDrawW = 249.99};
        EXPECT_DOUBLE_EQ(MenuCapacityModel::barFraction(gpu), c.fraction) << c.utilization;
        EXPECT_EQ(MenuCapacityModel::barTint(gpu), c.tint) << c.utilization;
        EXPECT_EQ(MenuCapacityModel::utilizationText(gpu), QString::fromUtf8(c.text)) << c.utilization;
        EXPECT_EQ(MenuCapacityModel::powerText(gpu), u"249 W"_s);
        EXPECT_EQ(MenuCapacityModel::indexText(gpu), u"#3"_s);
    }
    EXPECT_EQ(MenuCapacityModel::rowHelp(FleetGPU{.serverName = u"gpu-1"_s, .gpu = GPUStat{.index = 2}}),
              u"gpu-1 GPU 2"_s);
}
