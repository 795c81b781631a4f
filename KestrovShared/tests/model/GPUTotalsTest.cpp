// The one sum over a GPU list that the snapshot, the training runs and the sample data share.
#include "model/GPUTotals.h"
#include "model/AppSnapshot.h"

#include <gtest/gtest.h>

using namespace kestrov;

namespace {

GPUStat gpu(double utilization, double usedMB, double totalMB, double powerW)
{
    return GPUStat{
        .utilizationPercent = utilization, .memoryUsedMB = usedMB, .memoryTotalMB = totalMB, .powerDrawW = powerW};
}

} // namespace

TEST(GPUTotals, SumsEveryFigureAndAveragesTheUtilization)
{
    const GPUTotals totals = GPUTotals::of({gpu(90, 70000, 81920, 400), gpu(30, 1024, 81920, 120.5)});
    EXPECT_EQ(totals,
              (GPUTotals{.count = 2,
                         .utilizationPercent = 120,
                         .memoryUsedMB = 71024,
                         .memoryTotalMB = 163840,
                         .powerDrawW = 520.5}));
    EXPECT_EQ(totals.meanUtilizationPercent(), 60.0);
}

TEST(GPUTotals, NoGPUsGiveZerosAndAZeroMean)
{
    const GPUTotals totals = GPUTotals::of({});
    EXPECT_EQ(totals, GPUTotals{});
    EXPECT_EQ(totals.meanUtilizationPercent(), 0.0);
}

TEST(GPUTotals, TheSnapshotTotalsEveryServersGPUs)
{
    const AppSnapshot snapshot{.servers = {ServerSummary{.gpus = {gpu(10, 1, 2, 3)}}, ServerSummary{},
                                           ServerSummary{.gpus = {gpu(20, 4, 8, 5), gpu(60, 0, 8, 1)}}}};
    EXPECT_EQ(
        snapshot.gpuTotals(),
        (GPUTotals{.count = 3, .utilizationPercent = 90, .memoryUsedMB = 5, .memoryTotalMB = 18, .powerDrawW = 9}));
}
