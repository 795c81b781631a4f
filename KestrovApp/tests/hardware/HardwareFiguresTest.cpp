#include "screens/hardware/HardwareFigures.h"
#include "HardwareFixtures.h"
#include "design/tokens/ODColor.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestrov {
namespace {

using namespace hardware_test;

GPUStat linked(GPUStat g, qint64 generation, qint64 width)
{
    g.pcieLinkGen = generation;
    g.pcieLinkWidth = width;
    return g;
}

TEST(HardwareFigures, EyebrowNamesTheServerItsGPUCountModelAndTheFirstGPUsLink)
{
    const QString h100 = QStringLiteral("NVIDIA H100");
    const struct {
        const char* name;
        ServerSummary server;
        QString text;
    } cases[] = {
        {"no GPU", server("node1", {}), "node1 · no GPUs reporting"},
        {"four of one model", server("node1", {gpu(0), gpu(1), gpu(2), gpu(3)}), "node1 · 4× NVIDIA A100"},
        {"four of two models", server("node1", {gpu(0), gpu(1, h100), gpu(2), gpu(3, h100)}),
         "node1 · 4 GPUs of 2 models"},
        {"two of two models, said once", server("node1", {gpu(0), gpu(1, h100)}), "node1 · 2 GPU models"},
        {"first GPU's link", server("node1", {linked(gpu(0), 4, 16), gpu(1)}),
         "node1 · 2× NVIDIA A100 · PCIe Gen4 x16"},
        {"only the second GPU's link", server("node1", {gpu(0), linked(gpu(1), 4, 16)}), "node1 · 2× NVIDIA A100"},
        {"link width unknown", server("node1", {[] {
                                          GPUStat g = gpu(0);
                                          g.pcieLinkGen = 5;
                                          return g;
                                      }()}),
         "node1 · 1× NVIDIA A100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HardwareFigures::eyebrowText(c.server), c.text) << c.name;
}

TEST(HardwareFigures, TheDetailKeyFollowsTheServersIdentifierNotItsName)
{
    const ServerSummary a = server("twin", {gpu(0), gpu(1)}, "a");
    const ServerSummary b = server("twin", {gpu(0), gpu(1, QStringLiteral("NVIDIA H100"))}, "b");
    const ServerSummary unnamed = server("", {gpu(0)}, "unnamed");
    AppSnapshot snapshot;
    snapshot.servers = {a, b, unnamed};

    const auto resolve
        = [&](const std::optional<ODHardwareGPUKey>& key) { return HardwareFigures::selectedGPU(snapshot, key); };
    EXPECT_EQ(resolve(std::nullopt), std::nullopt);
    EXPECT_EQ(resolve(ODHardwareGPUKey{b.id, 1}), (ODHardwareSelectedGPU{b, b.gpus[1]}))
        << "the second of two servers sharing a name";
    EXPECT_EQ(resolve(ODHardwareGPUKey{unnamed.id, 0}), (ODHardwareSelectedGPU{unnamed, unnamed.gpus[0]}))
        << "a server without a name";
    EXPECT_EQ(resolve(ODHardwareGPUKey{a.id, 7}), std::nullopt) << "the GPU left";
    EXPECT_EQ(resolve(ODHardwareGPUKey{QUuid::createUuid(), 0}), std::nullopt) << "the server left";

    // A renamed server keeps its detail; its newest values are shown.
    snapshot.servers[1].name = QStringLiteral("renamed");
    snapshot.servers[1].gpus[1].utilizationPercent = 99;
    const auto renamed = resolve(ODHardwareGPUKey{b.id, 1});
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->server.name, "renamed");
    EXPECT_EQ(renamed->gpu.utilizationPercent, 99);
}

TEST(HardwareFigures, TemperatureTintChangesStrictlyAboveItsBounds)
{
    const struct {
        double celsius;
        QColor tint;
    } temperature[] = {{75.1, ODColor::red}, {75, ODColor::amber}, {68.1, ODColor::amber}, {68, ODColor::green}};
    for (const auto& c : temperature)
        EXPECT_EQ(HardwareFigures::temperatureTint(c.celsius), c.tint) << c.celsius;
}

TEST(HardwareFigures, CardTextsAndMemoryShare)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        double used;
        double total;
        QString text;
        double fraction;
    } memory[] = {
        {"half", 40960, 81920, "40.0 / 80.0 G", 0.5},
        {"nothing of nothing", 0, 0, "0.0 / 0.0 G", 0},
        {"more used than there is", 90000, 81920, "87.9 / 80.0 G", 1},
        {"12.3 of 80", 12595.2, 81920, "12.3 / 80.0 G", 12595.2 / 81920},
        {"used is no number", nan, 81920, "nan / 80.0 G", 0},
    };
    for (const auto& c : memory) {
        GPUStat g = gpu(0);
        g.memoryUsedMB = c.used;
        g.memoryTotalMB = c.total;
        EXPECT_EQ(HardwareFigures::vramText(g), c.text) << c.name;
        EXPECT_DOUBLE_EQ(HardwareFigures::memoryFraction(g), c.fraction) << c.name;
    }

    GPUStat bare = gpu(3);
    EXPECT_EQ(HardwareFigures::pstateFanText(bare), "— · fan —");
    EXPECT_EQ(HardwareFigures::cardToolTip(bare), "Open GPU 3 detail");
    bare.pstate = QStringLiteral("P2");
    bare.fanSpeedPercent = 45.6;
    EXPECT_EQ(HardwareFigures::pstateFanText(bare), "P2 · fan 46%");
    bare.utilizationPercent = 37.5;
    EXPECT_EQ(HardwareFigures::utilizationLabel(bare), "38%");
}

TEST(HardwareFigures, StatCellsShowTheirFiguresAndAbsentReadingsAsDashes)
{
    GPUStat g = gpu(0);
    g.temperatureC = 75;
    g.powerDrawW = 312.4;
    EXPECT_EQ(HardwareFigures::statCells(g),
              (QList<ODGPUStatCell>{{"temp", "75°C", ODColor::amber},
                                    {"pwr", "312W", ODColor::textData},
                                    {"sm", "—", ODColor::textData},
                                    {"ecc", "—", ODColor::textDim}}));
    g.smClockMHz = 1410;
    g.eccErrorsTotal = 0;
    EXPECT_EQ(HardwareFigures::statCells(g)[2], (ODGPUStatCell{"sm", "1410MHz", ODColor::textData}));
    EXPECT_EQ(HardwareFigures::statCells(g)[3], (ODGPUStatCell{"ecc", "0", ODColor::green}));
    g.eccErrorsTotal = 2;
    EXPECT_EQ(HardwareFigures::statCells(g)[3], (ODGPUStatCell{"ecc", "2", ODColor::red}));
}

TEST(HardwareFigures, HeadingAnnouncesTheLivePeriodOnlyWhileCounted)
{
    EXPECT_EQ(HardwareFigures::headingTrailing(0), "monitoring");
    EXPECT_EQ(HardwareFigures::headingTrailing(1), "live · 0.75s");
    EXPECT_EQ(HardwareFigures::headingTrailing(2), "live · 0.75s");
}

} // namespace
} // namespace kestrov
