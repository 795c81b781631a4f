#include "QtPrinting.h"
#include "labstatus/GPUHistory.h"
#include "labstatus/GPUSummary.h"
#include "labstatus/MenuBarTitle.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kestrov;

namespace {

QuarnStatus::GPU gpu(qint64 idx, qint64 utilPct, qint64 memUsed = 0, qint64 memTotal = 24000, qint64 tempC = 50)
{
    QuarnStatus::GPU out;
    out.idx = idx;
    out.utilPct = utilPct;
    out.memUsedMib = memUsed;
    out.memTotalMib = memTotal;
    out.tempC = tempC;
    return out;
}

TEST(GPUHistory, KeepsTheNewestSamplesUpToItsCapacity)
{
    GPUHistory history(3);
    for (qint64 used : {3000, 6000, 12000, 18000})
        history.append({gpu(0, 0, used)});
    EXPECT_EQ(history.samples(0), (QList<double>{0.25, 0.5, 0.75}));

    GPUHistory single(0);
    EXPECT_EQ(single.capacity(), 1);
    single.append({gpu(0, 0, 6000)});
    single.append({gpu(0, 0, 12000)});
    EXPECT_EQ(single.samples(0), (QList<double>{0.5}));
}

TEST(GPUHistory, SamplesAreOccupancyClampedToOne)
{
    GPUHistory history(10);
    history.append({gpu(0, 0, 12000, 24000), gpu(1, 0, 500, 0), gpu(2, 0, 30000, 24000), gpu(2, 0, 0, 24000)});
    EXPECT_EQ(history.samples(0), (QList<double>{0.5}));
    EXPECT_EQ(history.samples(1), (QList<double>{0.0}));
    EXPECT_EQ(history.samples(2), (QList<double>{1.0, 0.0}));
}

TEST(GPUHistory, AGPUThatDisappearsKeepsItsSeries)
{
    GPUHistory history(10);
    history.append({gpu(0, 0, 12000), gpu(1, 0, 6000)});
    history.append({gpu(0, 0, 6000)});
    EXPECT_EQ(history.samples(1), (QList<double>{0.25}));
    EXPECT_EQ(history.samples(0), (QList<double>{0.5, 0.25}));
    EXPECT_TRUE(history.samples(7).isEmpty());
}

TEST(GPUSummary, RoundsMeansHalfAwayFromZero)
{
    EXPECT_FALSE(GPUSummary::of({}));
    EXPECT_EQ(GPUSummary::of({gpu(0, 10), gpu(1, 15)})->avgUtilPct, 13);
    EXPECT_EQ(GPUSummary::of({gpu(0, 10), gpu(1, 14)})->avgUtilPct, 12);
    const auto summary
        = GPUSummary::of({gpu(0, 0, 12000, 24000, 61), gpu(1, 0, 100, 0, 70), gpu(2, 0, 6000, 24000, 40)});
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->avgMemPct, 25); // 50, 0 (no memory size) and 25
    EXPECT_EQ(summary->maxTempC, 70);
}

const QDateTime written = QDateTime::fromSecsSinceEpoch(1772368200, Qt::UTC);

QuarnStatus status(bool running,
                   std::optional<QString> model,
                   std::optional<QuarnStatus::InferenceRecent> recent,
                   QList<QuarnStatus::GPU> gpus)
{
    QuarnStatus out;
    out.ts = written.toSecsSinceEpoch();
    out.vllm.running = running;
    out.vllm.model = std::move(model);
    out.inferenceRecent = recent;
    out.gpus = std::move(gpus);
    return out;
}

struct TitleCase {
    const char* name;
    std::optional<QuarnStatus> snapshot;
    qint64 ageSeconds;
    std::optional<QString> title;
};

class MenuBarTitleCases : public ::testing::TestWithParam<TitleCase> { };

TEST_P(MenuBarTitleCases, ShowTheModelAndItsLoad)
{
    const TitleCase& c = GetParam();
    EXPECT_EQ(MenuBarTitle::make(c.snapshot, written.addSecs(c.ageSeconds)), c.title);
}

const QString kimi = QStringLiteral("moonshotai/Kimi-Dev-72B");
const QList<QuarnStatus::GPU> twoGPUs{gpu(0, 40), gpu(1, 61)};
constexpr double huge = std::numeric_limits<double>::max();

INSTANTIATE_TEST_SUITE_P(
    Cases,
    MenuBarTitleCases,
    ::testing::Values(
        TitleCase{"NoDocument", std::nullopt, 0, std::nullopt},
        TitleCase{"Stale", status(true, kimi, QuarnStatus::InferenceRecent{1, 0, 37.5}, twoGPUs), 61, std::nullopt},
        TitleCase{"BusyRateRounded", status(true, kimi, QuarnStatus::InferenceRecent{0, 0, 37.5}, twoGPUs), 60,
                  QStringLiteral("Kimi-Dev-72B ▸ 38 tok/s")},
        TitleCase{"BusyByRequestsAlone", status(true, kimi, QuarnStatus::InferenceRecent{2, 0, 0.0}, {}), 0,
                  QStringLiteral("Kimi-Dev-72B ▸ 0 tok/s")},
        TitleCase{"IdleRecentShowsUtilization", status(true, kimi, QuarnStatus::InferenceRecent{0, 3, 0.0}, twoGPUs), 0,
                  QStringLiteral("Kimi-Dev-72B 51%")},
        TitleCase{"NoRecentShowsUtilization", status(true, kimi, std::nullopt, twoGPUs), 0,
                  QStringLiteral("Kimi-Dev-72B 51%")},
        TitleCase{"NoGPUsLabelAlone", status(true, kimi, std::nullopt, {}), 0, QStringLiteral("Kimi-Dev-72B")},
        TitleCase{"UnnamedModelIsVLLMWhole", status(true, std::nullopt, std::nullopt, {}), 0, QStringLiteral("vLLM")},
        TitleCase{"UnnamedModelBusy", status(true, std::nullopt, QuarnStatus::InferenceRecent{0, 0, 37.5}, twoGPUs), 0,
                  QStringLiteral("vLLM ▸ 38 tok/s")},
        TitleCase{"UnnamedModelWithUtilization", status(true, std::nullopt, std::nullopt, twoGPUs), 0,
                  QStringLiteral("vLLM 51%")},
        TitleCase{"NotRunningUtilizationAlone", status(false, kimi, std::nullopt, {gpu(0, 0)}), 0,
                  QStringLiteral("0%")},
        TitleCase{"NotRunningNoGPUs", status(false, kimi, std::nullopt, {}), 0, std::nullopt},
        TitleCase{"RateBeyondAnyWholeNumber", status(true, kimi, QuarnStatus::InferenceRecent{0, 0, huge}, {}), 0,
                  QStringLiteral("Kimi-Dev-72B ▸ — tok/s")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
