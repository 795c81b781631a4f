#include "support/ParserFixtures.h"

#include "parsers/GPUProcessStatParser.h"
#include "parsers/NVIDIASMIParser.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace kestrov::test;
using namespace Qt::StringLiterals;

namespace {

TEST(NVIDIASMIParser, ReadsTheGPUQuery)
{
    const QList<GPUStat> gpus = NVIDIASMIParser::parseCSV(parserFixture("nvidia-smi-gpus.csv"));
    ASSERT_EQ(gpus.size(), 4);

    const GPUStat a100{
        0,      u"NVIDIA A100-SXM4-80GB"_s, 97, 61234, 81920, 64, 352.41, 400.00, std::nullopt, 1410, 1593, 0, 4, 16,
        u"P0"_s};
    EXPECT_EQ(gpus[0], a100);

    EXPECT_EQ(gpus[2].name, u"NVIDIA GeForce RTX 3090");
    EXPECT_EQ(gpus[2].fanSpeedPercent, 47);
    EXPECT_EQ(gpus[2].eccErrorsTotal, std::nullopt); // consumer boards have no ECC: [N/A]
    EXPECT_EQ(gpus[2].pcieLinkGen, 3);

    // Not-available markers: 0 in the required columns, nothing in the optional ones.
    const GPUStat& v100 = gpus[3];
    EXPECT_EQ(v100.utilizationPercent, 0);
    EXPECT_EQ(v100.memoryUsedMB, 0);
    EXPECT_EQ(v100.memoryTotalMB, 32768);
    EXPECT_EQ(v100.powerDrawW, 0);
    EXPECT_EQ(v100.powerLimitW, 250);
    EXPECT_EQ(v100.smClockMHz, std::nullopt);
    EXPECT_EQ(v100.eccErrorsTotal, std::nullopt);
    EXPECT_EQ(v100.pcieLinkWidth, std::nullopt);
    EXPECT_EQ(v100.pstate, std::nullopt);
}

TEST(NVIDIASMIParser, ReadsTheBusIDAfterThePState)
{
    const QList<GPUStat> gpus
        = NVIDIASMIParser::parseCSV(u"0, NVIDIA H100 80GB HBM3, 1, 2, 81559, 4, 5, 700, [N/A], 1, 2, 0, 5, 16, P0, "
                                    u"00000000:3B:00.0\n"
                                    u"1, NVIDIA RTX A6000, 1, 2, 49140, 4, 5, 300, 30, 1, 2, [N/A], 4, 16, P8, [N/A]\n"
                                    u"2, Tesla T4, 1, 2, 15360, 4, 5, 70, [N/A], 1, 2, 0, 3, 16, P0\n"_s);
    ASSERT_EQ(gpus.size(), 3);
    EXPECT_EQ(gpus[0].busID, u"00000000:3B:00.0"_s);
    EXPECT_EQ(gpus[0].pstate, u"P0"_s);
    EXPECT_EQ(gpus[1].busID, std::nullopt);
    EXPECT_EQ(gpus[2].busID, std::nullopt);
}

TEST(NVIDIASMIParser, OutputWithUnitsAndHeaderReadsTheSame)
{
    EXPECT_EQ(NVIDIASMIParser::parseCSV(parserFixture("nvidia-smi-gpus-units.csv")),
              NVIDIASMIParser::parseCSV(parserFixture("nvidia-smi-gpus.csv")));
}

TEST(NVIDIASMIParser, KeepsLineOrderAndSkipsUnreadableLines)
{
    const QList<GPUStat> gpus = NVIDIASMIParser::parseCSV(u"\r\n3, a, 1, 2, 3, 4, 5, 6\r\n"
                                                          u"index, name, u, m, t, c, p, l\r\n"
                                                          u"1.0, b, 1, 2, 3, 4, 5, 6\n"
                                                          u"7, c, 1, 2, 3, 4, 5\n"
                                                          u"-1, d, 1, 2, 3, 4, 5, 6\v+2, e, 1, 2, 3, 4, 5, 6\n");
    ASSERT_EQ(gpus.size(), 3);
    EXPECT_EQ(gpus[0].index, 3);
    EXPECT_EQ(gpus[1].index, -1);
    EXPECT_EQ(gpus[2].index, 2);
    EXPECT_TRUE(NVIDIASMIParser::parseCSV(u"").isEmpty());
    EXPECT_TRUE(NVIDIASMIParser::parseCSV(u" \n\n\t\n").isEmpty());
}

TEST(NVIDIASMIParser, EightColumnsLeaveEveryOptionalFieldEmpty)
{
    const QList<GPUStat> gpus = NVIDIASMIParser::parseCSV(u"0,  H100 80GB HBM3 ,12 %,100,81559,40,70.5 W,700.00 W");
    ASSERT_EQ(gpus.size(), 1);
    EXPECT_EQ(gpus[0], (GPUStat{0, u"H100 80GB HBM3"_s, 12, 100, 81559, 40, 70.5, 700}));
}

// One optional column at a time: fan (number), ECC (integer) and pstate (text).
struct OptionalColumnCase {
    const char16_t* value;
    std::optional<double> fan;
    std::optional<qint64> ecc;
    std::optional<QString> pstate;
};

class NVIDIASMIOptionalColumns : public ::testing::TestWithParam<OptionalColumnCase> { };

TEST_P(NVIDIASMIOptionalColumns, ReadAsTheirKind)
{
    const QString value = QString::fromUtf16(GetParam().value);
    const QString line = u"0, g, 1, 2, 3, 4, 5, 6, %1, 1, 1, %1, 1, 1, %1"_s.arg(value);
    const QList<GPUStat> gpus = NVIDIASMIParser::parseCSV(line);
    ASSERT_EQ(gpus.size(), 1) << line.toStdString();
    EXPECT_EQ(gpus[0].fanSpeedPercent, GetParam().fan) << line.toStdString();
    EXPECT_EQ(gpus[0].eccErrorsTotal, GetParam().ecc) << line.toStdString();
    EXPECT_EQ(gpus[0].pstate, GetParam().pstate) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    NVIDIASMIOptionalColumns,
    ::testing::Values(OptionalColumnCase{u"", std::nullopt, std::nullopt, std::nullopt},
                      OptionalColumnCase{u"[N/A]", std::nullopt, std::nullopt, std::nullopt},
                      OptionalColumnCase{u"[Not Supported]", std::nullopt, std::nullopt, std::nullopt},
                      // Unbracketed: no number, but the integer columns read a non-number as 0.
                      OptionalColumnCase{u"N/A", std::nullopt, 0, u"N/A"_s},
                      OptionalColumnCase{u"nan", std::nullopt, std::nullopt, u"nan"_s},
                      OptionalColumnCase{u"inf", std::nullopt, std::nullopt, u"inf"_s},
                      OptionalColumnCase{u"1e300", 1e300, std::nullopt, u"1e300"_s},
                      OptionalColumnCase{u"12.9", 12.9, 12, u"12.9"_s},
                      OptionalColumnCase{u"-3.7", -3.7, -3, u"-3.7"_s},
                      OptionalColumnCase{u"45 %", 45, 45, u"45 %"_s},
                      OptionalColumnCase{u"250W", std::nullopt, 0, u"250W"_s},
                      OptionalColumnCase{u"9223372036854775807", 9223372036854775807.0,
                                         std::numeric_limits<qint64>::max(), u"9223372036854775807"_s}));

TEST(NVIDIASMIParser, NonFiniteRequiredNumbersReadAsZero)
{
    const QList<GPUStat> gpus = NVIDIASMIParser::parseCSV(u"0, g, nan, inf, -inf, 1e999, NaN, 250.00 W");
    ASSERT_EQ(gpus.size(), 1);
    EXPECT_EQ(gpus[0], (GPUStat{0, u"g"_s, 0, 0, 0, 0, 0, 250}));
}

TEST(NVIDIASMIParser, NamesAreTrimmedButNeverCleaned)
{
    const QList<GPUStat> gpus = NVIDIASMIParser::parseCSV(u"0,   Quadro 100% W MiB  , 1, 2, 3, 4, 5, 6");
    ASSERT_EQ(gpus.size(), 1);
    EXPECT_EQ(gpus[0].name, u"Quadro 100% W MiB");
}

TEST(GPUProcessStatParser, ReadsTheComputeAppsQuery)
{
    const QList<GPUProcessStat> expected{
        {31337, u"/usr/bin/python3"_s, 61000, u"00000000:07:00.0"_s},
        {31338, u"python"_s, 412, u"00000000:07:00.0"_s},
        {4242, u"/opt/conda/envs/llm/bin/python"_s, 10230, u"00000000:0A:00.0"_s},
        {977, u"[Insufficient Permissions]"_s, 0, u"00000000:0B:00.0"_s},
    };
    EXPECT_EQ(GPUProcessStatParser::parse(parserFixture("nvidia-smi-compute-apps.csv")), expected);
    EXPECT_EQ(GPUProcessStatParser::parse(parserFixture("nvidia-smi-compute-apps-units.csv")), expected);
}

struct ProcessLineCase {
    const char16_t* line;
    std::optional<GPUProcessStat> expected;
};

class GPUProcessLines : public ::testing::TestWithParam<ProcessLineCase> { };

TEST_P(GPUProcessLines, Read)
{
    const QList<GPUProcessStat> parsed = GPUProcessStatParser::parse(QString::fromUtf16(GetParam().line));
    const std::optional<GPUProcessStat> first = parsed.isEmpty() ? std::nullopt : std::optional(parsed.first());
    EXPECT_LE(parsed.size(), 1);
    EXPECT_EQ(first, GetParam().expected) << QString::fromUtf16(GetParam().line).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table,
    GPUProcessLines,
    ::testing::Values(
        ProcessLineCase{u"1234, python3, 2048 MiB", GPUProcessStat{1234, u"python3"_s, 2048, std::nullopt}},
        ProcessLineCase{u"1234, python3, [N/A], 00000000:3B:00.0",
                        GPUProcessStat{1234, u"python3"_s, 0, u"00000000:3B:00.0"_s}},
        ProcessLineCase{u"1234, python3, 512, ", GPUProcessStat{1234, u"python3"_s, 512, std::nullopt}},
        ProcessLineCase{u"1234, python3, N/A, bus, extra", GPUProcessStat{1234, u"python3"_s, 0, u"bus"_s}},
        ProcessLineCase{u"1234, python3, nan", GPUProcessStat{1234, u"python3"_s, 0, std::nullopt}},
        ProcessLineCase{u"1234, python3, lots", GPUProcessStat{1234, u"python3"_s, 0, std::nullopt}},
        // A path that another account chose, commas and all, shifts neither the memory nor the bus id.
        ProcessLineCase{u"666, /tmp/a,b/x, 30000, 00000000:07:00.0",
                        GPUProcessStat{666, u"/tmp/a,b/x"_s, 30000, u"00000000:07:00.0"_s}},
        ProcessLineCase{u"666, /tmp/x, 0, 00000000:0A:00.0, 30000 MiB, 00000000:07:00.0",
                        GPUProcessStat{666, u"/tmp/x, 0, 00000000:0A:00.0"_s, 30000, u"00000000:07:00.0"_s}},
        ProcessLineCase{u"666, ,, 12, 0000:07:00.0", GPUProcessStat{666, u","_s, 12, u"0000:07:00.0"_s}},
        ProcessLineCase{u"1234, python3", std::nullopt},
        ProcessLineCase{u"pid, process_name, used_gpu_memory [MiB]", std::nullopt},
        ProcessLineCase{u"12a, python3, 10", std::nullopt}));

} // namespace
