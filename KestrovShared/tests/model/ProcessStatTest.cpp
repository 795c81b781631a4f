#include "support/RecordRules.h"

#include "model/ProcessStat.h"

using namespace kestrov;
using namespace kestrov::test;

namespace {

QJsonObject sampleRow()
{
    return objectAt(loadFixture(QStringLiteral("records/snapshot-records.json")), QStringLiteral("processes/0"));
}

std::vector<RecordCase> processRecords()
{
    return {
        {"ProcessStat",
         recordCodec<ProcessStat>(),
         sampleRow(),
         {required("serverName"), required("pid", 1.5), required("parentPID"), required("owner"), required("state"),
          required("cpuPercent"), required("memoryPercent"), required("residentMemoryKB", QStringLiteral("1024")),
          optional("gpuMemoryMB"), optional("gpuBusID"), required("elapsed"), required("executable"),
          required("command"), required("kind", QStringLiteral("Training")), required("capturedAt")}},
    };
}

INSTANTIATE_TEST_SUITE_P(ProcessRecords, RecordSamples, ::testing::ValuesIn(processRecords()), recordCaseName);
INSTANTIATE_TEST_SUITE_P(ProcessRecords,
                         RecordFieldRules,
                         ::testing::ValuesIn(fieldCases(processRecords())),
                         fieldCaseName);

// A row fresh from the ps parser: no GPU figures yet.
ProcessStat freshRow(ProcessKind kind)
{
    ProcessStat row = *ProcessStat::fromJson(sampleRow());
    row.gpuMemoryMB.reset();
    row.gpuBusID.reset();
    row.kind = kind;
    return row;
}

struct MergeCase {
    const char* why;
    ProcessKind kindBefore;
    std::optional<QString> rowBus;
    GPUProcessStat gpu;
    ProcessKind kindAfter;
    std::optional<QString> busAfter;
};

class ProcessStatMergingGPU : public ::testing::TestWithParam<MergeCase> { };

TEST_P(ProcessStatMergingGPU, TakesMemoryBusAndKind)
{
    const MergeCase& c = GetParam();
    ProcessStat row = freshRow(c.kindBefore);
    row.gpuBusID = c.rowBus;

    const ProcessStat merged = row.mergingGPU(c.gpu);
    EXPECT_EQ(merged.gpuMemoryMB, c.gpu.usedMemoryMB) << c.why;
    EXPECT_EQ(merged.gpuBusID, c.busAfter) << c.why;
    EXPECT_EQ(merged.kind, c.kindAfter) << c.why;

    // Everything else is the row's own.
    ProcessStat expected = row;
    expected.gpuMemoryMB = merged.gpuMemoryMB;
    expected.gpuBusID = merged.gpuBusID;
    expected.kind = merged.kind;
    EXPECT_EQ(merged, expected) << c.why;
}

const QString busA = QStringLiteral("00000000:3B:00.0");
const QString busB = QStringLiteral("00000000:86:00.0");

INSTANTIATE_TEST_SUITE_P(
    Cases,
    ProcessStatMergingGPU,
    ::testing::Values(
        MergeCase{"other becomes gpu; no bus anywhere",
                  ProcessKind::other,
                  {},
                  {31337, "python", 2048, {}},
                  ProcessKind::gpu,
                  {}},
        MergeCase{"0 MB is still present", ProcessKind::other, {}, {31337, "python", 0, busA}, ProcessKind::gpu, busA},
        MergeCase{
            "training keeps its kind", ProcessKind::training, {}, {1, "p", 10, busA}, ProcessKind::training, busA},
        MergeCase{"scheduler keeps its kind", ProcessKind::scheduler, {}, {1, "p", 10, {}}, ProcessKind::scheduler, {}},
        MergeCase{"notebook keeps its kind", ProcessKind::notebook, {}, {1, "p", 10, {}}, ProcessKind::notebook, {}},
        MergeCase{"system keeps its kind", ProcessKind::system, {}, {1, "p", 10, {}}, ProcessKind::system, {}},
        MergeCase{"GPU process's bus wins", ProcessKind::gpu, busA, {1, "p", 10, busB}, ProcessKind::gpu, busB},
        MergeCase{"row keeps its bus when the GPU process has none",
                  ProcessKind::gpu,
                  busA,
                  {1, "p", 10, {}},
                  ProcessKind::gpu,
                  busA}));

TEST(ProcessStat, MergingNothingChangesNothing)
{
    const ProcessStat row = freshRow(ProcessKind::other);
    EXPECT_EQ(row.mergingGPU(std::nullopt), row);
}

TEST(ProcessStat, IdAndSizes)
{
    ProcessStat row = freshRow(ProcessKind::training);
    row.serverName = QStringLiteral("node7");
    row.pid = 31337;
    row.residentMemoryKB = 1'048'576;
    EXPECT_EQ(row.id(), u"node7-31337");
    EXPECT_DOUBLE_EQ(row.residentMemoryGB(), 1.0);
    EXPECT_EQ(row.gpuMemoryGB(), std::nullopt);
    row.gpuMemoryMB = 1536;
    EXPECT_EQ(row.gpuMemoryGB(), 1.5);
}

} // namespace
