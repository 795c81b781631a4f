#include "support/RecordRules.h"

#include "model/GPUProcessStat.h"
#include "model/GPUStat.h"
#include "model/ServerSummary.h"

#include <cmath>
#include <limits>

using namespace kestrov;
using namespace kestrov::test;

namespace {

QJsonObject snapshot()
{
    return loadFixture(QStringLiteral("records/snapshot-records.json"));
}

std::vector<RecordCase> gpuRecords()
{
    return {
        {"GPUStat",
         recordCodec<GPUStat>(),
         objectAt(snapshot(), QStringLiteral("servers/0/gpus/0")),
         {required("index", 1.5), required("name"), required("utilizationPercent"), required("memoryUsedMB"),
          required("memoryTotalMB"), required("temperatureC"), required("powerDrawW"), required("powerLimitW"),
          optional("fanSpeedPercent"), optional("smClockMHz"), optional("memClockMHz"), optional("eccErrorsTotal", 0.5),
          optional("pcieLinkGen"), optional("pcieLinkWidth"), optional("pstate")}},
        {"GPUProcessStat",
         recordCodec<GPUProcessStat>(),
         parseJson(R"({"pid":4242,"processName":"/usr/bin/python3","usedMemoryMB":2048,
                       "gpuBusID":"00000000:3B:00.0"})")
             .toObject(),
         {required("pid"), required("processName"), required("usedMemoryMB"), optional("gpuBusID")}},
        {"ServerSummary",
         recordCodec<ServerSummary>(),
         objectAt(snapshot(), QStringLiteral("servers/0")),
         {required("id", QStringLiteral("not-a-uuid")), required("name"), required("host"),
          required("state", QStringLiteral("Offline")), tolerantList("gpus"), required("activeRuns", 2.5),
          optional("diskFreeGB"), required("lastSeen", QStringLiteral("2026-03-01T12:00:05.250Z"))}},
    };
}

INSTANTIATE_TEST_SUITE_P(GPURecords, RecordSamples, ::testing::ValuesIn(gpuRecords()), recordCaseName);
INSTANTIATE_TEST_SUITE_P(GPURecords, RecordFieldRules, ::testing::ValuesIn(fieldCases(gpuRecords())), fieldCaseName);

struct FractionCase {
    double used;
    double total;
    double expected;
};

class GPUStatFractions : public ::testing::TestWithParam<FractionCase> { };

TEST_P(GPUStatFractions, ClampToUnitRange)
{
    const auto [used, total, expected] = GetParam();
    GPUStat gpu;
    gpu.memoryUsedMB = used;
    gpu.memoryTotalMB = total;
    gpu.powerDrawW = used;
    gpu.powerLimitW = total;
    EXPECT_DOUBLE_EQ(gpu.memoryFraction(), expected);
    EXPECT_DOUBLE_EQ(gpu.powerFraction(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         GPUStatFractions,
                         ::testing::Values(FractionCase{40960, 81920, 0.5},
                                           FractionCase{500, 0, 0}, // no total (or no power limit) whatever is in use
                                           FractionCase{500, -1, 0},
                                           FractionCase{500, std::numeric_limits<double>::quiet_NaN(), 0},
                                           FractionCase{90000, 81920, 1},
                                           FractionCase{-5, 81920, 0},
                                           FractionCase{0, 81920, 0}));

TEST(GPUStat, PcieLinkTextNeedsBothReadings)
{
    GPUStat gpu;
    EXPECT_EQ(gpu.pcieLinkText(), std::nullopt);
    gpu.pcieLinkGen = 4;
    EXPECT_EQ(gpu.pcieLinkText(), std::nullopt);
    gpu.pcieLinkWidth = 16;
    EXPECT_EQ(gpu.pcieLinkText(), QStringLiteral("PCIe Gen4 x16"));
    gpu.pcieLinkGen.reset();
    EXPECT_EQ(gpu.pcieLinkText(), std::nullopt);
    gpu.pcieLinkGen = 3;
    gpu.pcieLinkWidth = 8;
    EXPECT_EQ(gpu.pcieLinkText(), QStringLiteral("PCIe Gen3 x8"));
}

TEST(GPUStat, HoldsAProcessOnlyOnItsOwnBus)
{
    struct Case {
        std::optional<QString> gpu;
        std::optional<QString> process;
        bool holds;
    };
    const QString h100 = QStringLiteral("00000000:3B:00.0");
    for (const Case& c : {
             Case{h100, h100, true},
             Case{h100, QStringLiteral("0000:3b:00.0"), true}, // a shorter domain, lower-case digits
             Case{h100, QStringLiteral(" 00000000:3B:00.0 "), true},
             Case{h100, QStringLiteral("00000000:5E:00.0"), false},
             Case{h100, QStringLiteral("00000001:3B:00.0"), false},
             Case{h100, std::nullopt, false},
             Case{std::nullopt, h100, false},
             Case{std::nullopt, std::nullopt, false},
         }) {
        GPUStat gpu;
        gpu.busID = c.gpu;
        ProcessStat process;
        process.gpuBusID = c.process;
        EXPECT_EQ(gpu.holds(process), c.holds) << c.gpu.value_or(QStringLiteral("none")).toStdString() << " / "
                                               << c.process.value_or(QStringLiteral("none")).toStdString();
    }
}

TEST(GPUProcessStat, IdNamesPidAndBus)
{
    GPUProcessStat process{.pid = 4242, .processName = {}, .usedMemoryMB = 0, .gpuBusID = {}};
    EXPECT_EQ(process.id(), u"4242-gpu");
    process.gpuBusID = QStringLiteral("00000000:3B:00.0");
    EXPECT_EQ(process.id(), u"4242-00000000:3B:00.0");
}

TEST(ServerSummary, BadGPUIsDroppedAndTheServerStays)
{
    QJsonObject server = objectAt(snapshot(), QStringLiteral("servers/0"));
    server.insert(QStringLiteral("gpus"),
                  threeWithBrokenMiddle(objectAt(server, QStringLiteral("gpus/0")), "index", "name"));

    const auto summary = ServerSummary::fromJson(server);
    ASSERT_TRUE(summary);
    ASSERT_EQ(summary->gpus.size(), 2);
    EXPECT_EQ(summary->gpus[0].index, 1);
    EXPECT_EQ(summary->gpus[1].index, 3);
}

TEST(ServerSummary, LowerCaseIdReadsAndIsWrittenUpperCase)
{
    QJsonObject server = objectAt(snapshot(), QStringLiteral("servers/0"));
    server.insert(QStringLiteral("id"), QStringLiteral("e71fa219-0541-574b-8867-edcb9754dbd7"));
    const auto summary = ServerSummary::fromJson(server);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->toJson().value(QStringLiteral("id")).toString(), u"E71FA219-0541-574B-8867-EDCB9754DBD7");
}

} // namespace
