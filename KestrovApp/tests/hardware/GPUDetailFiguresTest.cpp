#include "screens/hardware/GPUDetailFigures.h"
#include "HardwareFixtures.h"
#include "design/tokens/ODColor.h"

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace hardware_test;

AppSnapshot snapshotOf(QList<ServerSummary> servers)
{
    AppSnapshot snapshot;
    snapshot.servers = std::move(servers);
    return snapshot;
}

GPUStat withUtil(GPUStat g, double util)
{
    g.utilizationPercent = util;
    return g;
}

ProcessStat holder(const QString& server, qint64 pid, std::optional<double> memory)
{
    ProcessStat p;
    p.serverName = server;
    p.pid = pid;
    p.gpuMemoryMB = memory;
    return p;
}

TEST(GPUDetailFigures, SeriesSkipsSnapshotsWithoutTheServerOrTheGPU)
{
    const QList<AppSnapshot> history{
        snapshotOf({server("node1", {withUtil(gpu(0), 10), withUtil(gpu(1), 11)})}),
        snapshotOf({server("node2", {withUtil(gpu(1), 99)})}), // server offline
        snapshotOf({server("node1", {withUtil(gpu(0), 20)})}), // GPU 1 not read
    };
    const ServerSummary node1 = server("node1", {});
    const auto util = [](const GPUStat& g) { return g.utilizationPercent; };
    EXPECT_EQ(GPUDetailFigures::series(history, node1, 1, util), (QList<double>{11})) << "no gap, no placeholder";
    EXPECT_EQ(GPUDetailFigures::series(history, node1, 0, util), (QList<double>{10, 20}));
    EXPECT_TRUE(GPUDetailFigures::series({}, node1, 0, util).isEmpty());
}

// The server the sheet was opened for is known by its identifier: its trends follow that server through the history
// whatever its name, and its GPU-memory holders are the processes of its name unless another server shares the
// name, when its rows cannot be told from the other's and none is listed.
struct ChosenServer {
    const char* name;
    ServerSummary server;
    QList<ServerSummary> servers; // of the current snapshot
    QList<double> utilization;
    QList<qint64> holders;
};

class GPUDetailFiguresOf : public ::testing::TestWithParam<ChosenServer> { };

TEST_P(GPUDetailFiguresOf, FollowTheServerChosenByIdentifier)
{
    const ServerSummary first = server("node1", {}, "first");
    const ServerSummary twin = server("node1", {}, "twin");
    const auto gpusOf = [](ServerSummary s, QList<GPUStat> gpus) {
        s.gpus = std::move(gpus);
        return s;
    };
    ServerSummary renamed = gpusOf(first, {withUtil(gpu(1), 41)});
    renamed.name = "node9";
    const QList<AppSnapshot> history{
        snapshotOf({gpusOf(first, {withUtil(gpu(1), 11)})}),
        snapshotOf({gpusOf(first, {withUtil(gpu(1), 31)}), gpusOf(twin, {withUtil(gpu(1), 77)})}),
        snapshotOf({first, gpusOf(twin, {withUtil(gpu(1), 88)})}),
        snapshotOf({renamed, gpusOf(twin, {withUtil(gpu(1), 99)}), server("node2", {withUtil(gpu(1), 50)})}),
    };
    const QList<ProcessStat> all{holder("node1", 1, 512), holder("node2", 2, 900), holder("node9", 3, 100),
                                 holder("node1", 5, 2048)};

    const ChosenServer& c = GetParam();
    EXPECT_EQ(GPUDetailFigures::trends(gpu(1), history, c.server)[0].series, c.utilization);
    QList<qint64> pids;
    for (const ProcessStat& p : GPUDetailFigures::gpuProcesses(all, gpu(1), c.server, c.servers))
        pids.append(p.pid);
    EXPECT_EQ(pids, c.holders);
    EXPECT_EQ(GPUDetailFigures::sharesItsName(c.server, c.servers), c.holders.isEmpty());
}

const ServerSummary firstNode1 = server("node1", {}, "first");
const ServerSummary twinNode1 = server("node1", {}, "twin");
const ServerSummary node2 = server("node2", {});
ServerSummary renamedTo(ServerSummary s, const QString& name)
{
    s.name = name;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Servers,
    GPUDetailFiguresOf,
    ::testing::Values(ChosenServer{"FirstOfTwoTwins", firstNode1, {firstNode1, twinNode1}, {11, 31, 41}, {}},
                      ChosenServer{"SecondOfTwoTwins", twinNode1, {firstNode1, twinNode1}, {77, 88, 99}, {}},
                      ChosenServer{"RenamedSinceTheHistoryBegan",
                                   renamedTo(firstNode1, "node9"),
                                   {renamedTo(firstNode1, "node9"), twinNode1, node2},
                                   {11, 31, 41},
                                   {3}},
                      ChosenServer{"AServerOfItsOwnName", node2, {twinNode1, node2}, {50}, {2}}),
    [](const ::testing::TestParamInfo<ChosenServer>& info) { return info.param.name; });

TEST(GPUDetailFigures, TrendsGatherBelowTwoPointsAndOnlyUtilisationHasAFixedScale)
{
    GPUStat g = gpu(0);
    g.temperatureC = 70;
    const QList<AppSnapshot> one{snapshotOf({server("node1", {g})})};
    for (const ODGPUTrend& trend : GPUDetailFigures::trends(g, one, server("node1", {})))
        EXPECT_TRUE(trend.isGathering()) << trend.title.toStdString();

    const QList<ODGPUTrend> trends = GPUDetailFigures::trends(g, one + one, server("node1", {}));
    ASSERT_EQ(trends.size(), 3);
    EXPECT_EQ(trends[0].title, "Utilization");
    EXPECT_EQ(trends[0].caption, "40%");
    EXPECT_EQ(trends[0].tint, ODColor::amber);
    EXPECT_EQ(trends[0].range, std::pair(0.0, 100.0));
    EXPECT_EQ(trends[1].caption, "70°C");
    EXPECT_EQ(trends[1].tint, ODColor::amber);
    EXPECT_EQ(trends[1].range, std::nullopt);
    EXPECT_EQ(trends[2].title, "Power Draw");
    EXPECT_EQ(trends[2].caption, "250W");
    EXPECT_FALSE(trends[2].isGathering());
}

TEST(GPUDetailFigures, ProcessesAreTheServersGPUMemoryHoldersLargestFirstAndStable)
{
    const QList<ProcessStat> all{
        holder("node1", 1, 512), holder("node2", 2, 90000), holder("node1", 3, std::nullopt),
        holder("node1", 4, 0),   holder("node1", 5, 2048),  holder("node1", 6, 512),
    };
    QList<qint64> pids;
    for (const ProcessStat& p : GPUDetailFigures::gpuProcesses(all, gpu(0), server("node1", {}), {server("node2", {})}))
        pids.append(p.pid);
    EXPECT_EQ(pids, (QList<qint64>{5, 1, 6, 4}));
}

// nvidia-smi names each GPU process's bus id, as each GPU's own; a GPU of a server of several lists the processes
// placed on it, and a process placed on none of them (no bus id read, or one no GPU answers to) under each.
TEST(GPUDetailFigures, EachGPUListsTheProcessesPlacedOnIt)
{
    const auto onBus = [](GPUStat g, const char* bus) {
        g.busID = QString::fromLatin1(bus);
        return g;
    };
    const auto placed = [](qint64 pid, double memory, std::optional<QString> bus) {
        ProcessStat p = holder("node1", pid, memory);
        p.gpuBusID = std::move(bus);
        return p;
    };
    const GPUStat h100 = onBus(gpu(0), "00000000:3B:00.0");
    const GPUStat a6000 = onBus(gpu(1), "00000000:5E:00.0");
    const QList<ProcessStat> all{
        placed(11, 44000, "00000000:3B:00.0"), placed(12, 9000, "0000:5e:00.0"),     placed(13, 300, std::nullopt),
        placed(14, 100, "00000000:AF:00.0"),   placed(15, 8000, "00000000:5E:00.0"),
    };
    struct Case {
        const char* name;
        GPUStat gpu;
        QList<GPUStat> gpus;
        QList<qint64> pids;
    };
    const QList<Case> cases{
        {"the H100 of two", h100, {h100, a6000}, {11, 13, 14}},
        {"the A6000 of two", a6000, {h100, a6000}, {12, 15, 13, 14}},
        {"the only GPU", h100, {h100}, {11, 12, 15, 13, 14}},
        {"two GPUs whose bus ids were not read", gpu(1), {gpu(0), gpu(1)}, {11, 12, 15, 13, 14}},
    };
    for (const Case& c : cases) {
        QList<qint64> pids;
        for (const ProcessStat& p : GPUDetailFigures::gpuProcesses(all, c.gpu, server("node1", c.gpus), {}))
            pids.append(p.pid);
        EXPECT_EQ(pids, c.pids) << c.name;
    }
}

TEST(GPUDetailFigures, TilesFollowTheirTableAndItsStrictBoundaries)
{
    struct Case {
        const char* name;
        GPUStat gpu;
        int tile;
        QString value;
        QColor color;
        double fraction;
    };
    const auto with = [](auto change) {
        GPUStat g = gpu(0);
        g.powerLimitW = 400;
        change(g);
        return g;
    };
    const Case cases[] = {
        {"util 85 is teal", with([](GPUStat& g) { g.utilizationPercent = 85; }), 0, "85", ODColor::teal, 85},
        {"util 85.5 is red", with([](GPUStat& g) { g.utilizationPercent = 85.5; }), 0, "86", ODColor::red, 85.5},
        {"util 60 is purple", with([](GPUStat& g) { g.utilizationPercent = 60; }), 0, "60", ODColor::purple, 60},
        {"util 30 is tertiary", with([](GPUStat& g) { g.utilizationPercent = 30; }), 0, "30", ODColor::textTertiary,
         30},
        {"VRAM half", with([](GPUStat&) {}), 1, "40.0 / 80.0 G", ODColor::purple, 50},
        {"VRAM no total", with([](GPUStat& g) { g.memoryTotalMB = 0, g.memoryUsedMB = 0; }), 1, "0.0 / 0.0 G",
         ODColor::purple, 0},
        {"temp 75 is amber", with([](GPUStat& g) { g.temperatureC = 75; }), 2, "75°C", ODColor::amber, 75},
        {"temp 68 is green", with([](GPUStat& g) { g.temperatureC = 68; }), 2, "68°C", ODColor::green, 68},
        {"temp 120 fills the bar", with([](GPUStat& g) { g.temperatureC = 120; }), 2, "120°C", ODColor::red, 100},
        {"95 % exactly is orange", with([](GPUStat& g) { g.powerDrawW = 380; }), 3, "380 / 400", ODColor::orange, 95},
        {"above 95 % is red", with([](GPUStat& g) { g.powerDrawW = 381; }), 3, "381 / 400", ODColor::red, 95.25},
        {"over the limit is full", with([](GPUStat& g) { g.powerDrawW = 450; }), 3, "450 / 400", ODColor::red, 100},
        {"no limit", with([](GPUStat& g) { g.powerLimitW = 0, g.powerDrawW = 900; }), 3, "900 / 0", ODColor::orange, 0},
    };
    for (const Case& c : cases) {
        const ODKPITile tile = GPUDetailFigures::tiles(c.gpu).at(c.tile);
        EXPECT_EQ(tile.value, c.value) << c.name;
        EXPECT_EQ(tile.color, c.color) << c.name;
        EXPECT_DOUBLE_EQ(tile.fraction, c.fraction) << c.name;
    }
}

TEST(GPUDetailFigures, OptionalTilesFollowTheFourFixedOnesInOrder)
{
    QStringList labels;
    for (const ODKPITile& tile : GPUDetailFigures::tiles(gpu(0)))
        labels.append(tile.label);
    EXPECT_EQ(labels, (QStringList{"Utilization", "VRAM", "Temperature", "Power"}));

    GPUStat full = gpu(0);
    full.smClockMHz = 1410.4;
    full.eccErrorsTotal = 2;
    full.fanSpeedPercent = 45;
    const QList<ODKPITile> tiles = GPUDetailFigures::tiles(full);
    ASSERT_EQ(tiles.size(), 7);
    EXPECT_EQ(tiles[4], (ODKPITile{"SM Clock", "1410", QStringLiteral("MHz"), ODColor::textData, 0}));
    EXPECT_EQ(tiles[5], (ODKPITile{"ECC Errors", "2", std::nullopt, ODColor::red, 0}));
    EXPECT_EQ(tiles[6], (ODKPITile{"Fan Speed", "45", QStringLiteral("%"), ODColor::teal, 45}));
    full.eccErrorsTotal = 0;
    EXPECT_EQ(GPUDetailFigures::tiles(full)[5].color, ODColor::green);
}

TEST(GPUDetailFigures, ThrottleRiskReadsTemperatureAndPowerAtTheirBoundaries)
{
    const struct {
        double temperature, draw, limit;
        const char* value;
        const char* message;
    } cases[] = {
        {80.0, 200, 400, "elevated", "Temperature is elevated — watch for thermal throttling."},
        {79.9, 380, 400, "elevated", "Drawing near its power limit — watch for power throttling."},
        {60, 450, 400, "elevated", "Drawing near its power limit — watch for power throttling."},
        {60, 450, 0, "nominal", "No throttle signal — temperature and power both have headroom."},
        {85, 399, 400, "elevated", "Running hot AND near its power limit — throttling is likely."},
        {79.9, 379, 400, "nominal", "No throttle signal — temperature and power both have headroom."},
    };
    for (const auto& c : cases) {
        GPUStat g = gpu(0);
        g.temperatureC = c.temperature;
        g.powerDrawW = c.draw;
        g.powerLimitW = c.limit;
        const ODGPUInsight risk = GPUDetailFigures::insights(g)[0];
        EXPECT_EQ(risk.value, c.value) << c.temperature << " " << c.draw;
        EXPECT_EQ(risk.tint, risk.value == "elevated" ? ODColor::red : ODColor::green);
        EXPECT_EQ(risk.detail, c.message) << c.temperature << " " << c.draw;
    }
}

TEST(GPUDetailFigures, VRAMPressureRoundsTheValueButColoursTheExactShare)
{
    const struct {
        double used, total;
        const char* value;
        QColor tint;
        const char* detail;
    } cases[] = {
        {36864, 40960, "90%", ODColor::amber, "36.0 / 40.0 G in use."},
        {36900, 40960, "90%", ODColor::red, "36.0 / 40.0 G in use."},
        {28672, 40960, "70%", ODColor::green, "28.0 / 40.0 G in use."},
        {8955, 10000, "90%", ODColor::amber, "8.7 / 9.8 G in use."}, // 89.55 reads 90
        {8945, 10000, "89%", ODColor::amber, "8.7 / 9.8 G in use."},
        {50000, 40960, "100%", ODColor::red, "48.8 / 40.0 G in use."},
        {1000, 0, "0%", ODColor::green, "1.0 / 0.0 G in use."},
        {0, 0, "0%", ODColor::green, "0.0 / 0.0 G in use."},
    };
    for (const auto& c : cases) {
        GPUStat g = gpu(0);
        g.memoryUsedMB = c.used;
        g.memoryTotalMB = c.total;
        const ODGPUInsight vram = GPUDetailFigures::insights(g)[1];
        EXPECT_EQ(vram.value, c.value) << c.used;
        EXPECT_EQ(vram.tint, c.tint) << c.used;
        EXPECT_EQ(vram.detail, c.detail) << c.used;
    }
}

TEST(GPUDetailFigures, UtilisationPerWattNeedsADraw)
{
    GPUStat g = gpu(0);
    g.utilizationPercent = 85;
    g.powerDrawW = 250;
    EXPECT_EQ(GPUDetailFigures::insights(g)[2].value, "0.34 %/W");
    g.utilizationPercent = 50;
    g.powerDrawW = 0;
    EXPECT_EQ(GPUDetailFigures::insights(g)[2].value, "—");
}

TEST(GPUDetailFigures, HeadingAndProcessLineTexts)
{
    GPUStat g = gpu(3);
    EXPECT_EQ(GPUDetailFigures::title(g), "GPU 3 · NVIDIA A100");
    EXPECT_EQ(GPUDetailFigures::subtitle(server("gpu01", {}), g), "gpu01");
    g.pcieLinkGen = 4;
    g.pcieLinkWidth = 16;
    EXPECT_EQ(GPUDetailFigures::subtitle(server("gpu01", {}), g), "gpu01 · PCIe Gen4 x16");

    ProcessStat p = holder("gpu01", 4242, 1536);
    p.owner = QStringLiteral("ana");
    p.command = QStringLiteral(" \tpython train.py\t ");
    p.cpuPercent = 97.6;
    EXPECT_EQ(GPUDetailFigures::processLine(p),
              (ODGPUProcessLine{"gpu01-4242", "4242", "ana", "python train.py", "98% cpu", "1.5G"}));
    p.gpuMemoryMB.reset();
    EXPECT_EQ(GPUDetailFigures::processLine(p).memory, "—");
}

} // namespace
} // namespace kestrov
