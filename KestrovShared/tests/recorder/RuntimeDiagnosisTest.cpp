#include "recorder/RuntimeDiagnosis.h"
#include "json/JsonCodec.h"

#include <QDateTime>
#include <QSet>

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

using namespace kestrov;

namespace kestrov {

void PrintTo(RuntimePhase phase, std::ostream* out)
{
    *out << rawValue(phase).toStdString();
}

void PrintTo(const RuntimeDiagnosis& diagnosis, std::ostream* out)
{
    *out << diagnosis.label().toStdString();
}

} // namespace kestrov

namespace {

TEST(RuntimePhase, CasesAndRawValues)
{
    QStringList raw;
    for (RuntimePhase phase : allCases<RuntimePhase>())
        raw.append(rawValue(phase));
    EXPECT_EQ(raw.join(u' '), u"forward backward optimizer collective dataloader idle unknown");
    EXPECT_EQ(JsonCodec<RuntimePhase>::read(QStringLiteral("dataloader"), {}), RuntimePhase::dataloader);
    EXPECT_EQ(JsonCodec<RuntimePhase>::read(QStringLiteral("Forward"), {}), std::nullopt);
    EXPECT_EQ(JsonCodec<RuntimePhase>::write(RuntimePhase::idle), QJsonValue(QStringLiteral("idle")));
}

struct StackCase {
    const char* name;
    QStringList frames;
    RuntimePhase phase;
};

class RuntimePhaseClassify : public ::testing::TestWithParam<StackCase> { };

TEST_P(RuntimePhaseClassify, FirstKeywordInOrderDecides)
{
    // The thread label never counts, even when it names a keyword.
    const StackFrame stack{QStringLiteral("nccl-watchdog time.sleep"), GetParam().frames};
    EXPECT_EQ(RuntimePhases::classify(stack), GetParam().phase);
}

INSTANTIATE_TEST_SUITE_P(
    Stacks,
    RuntimePhaseClassify,
    ::testing::Values(
        StackCase{
            "DistributedPackage", {"torch/distributed/distributed_c10d.py:all_reduce:1555"}, RuntimePhase::collective},
        StackCase{"NCCLBeatsOptimizer",
                  {"torch/optim/adamw.py:step:160", "ncclKernel_AllReduce_RING"},
                  RuntimePhase::collective},
        StackCase{"AllReduce", {"apex/parallel.py:AllReduce:10"}, RuntimePhase::collective},
        StackCase{"OptimizerBeatsDataLoader",
                  {"train.py:main:88 for batch in dataloader", "torch/optim/optimizer.py:wrapper:373"},
                  RuntimePhase::optimizer},
        StackCase{"AdamWStep", {"adamw.py:step:120"}, RuntimePhase::optimizer},
        StackCase{"AnyStep", {"scheduler.step:42"}, RuntimePhase::optimizer},
        StackCase{"EngineBackward", {"torch/autograd/graph.py:_engine_run_backward:744"}, RuntimePhase::backward},
        StackCase{"BackwardBeatsForward", {"model.py:forward:12", "tensor.py:backward:522"}, RuntimePhase::backward},
        StackCase{"Forward", {"model.py:forward:88"}, RuntimePhase::forward},
        StackCase{"ForwardImplInCapitals", {"RESNET.PY:_FORWARD_IMPL:268"}, RuntimePhase::forward},
        StackCase{"DataLoader", {"torch/utils/data/dataloader.py:__next__:631"}, RuntimePhase::dataloader},
        StackCase{"DataLoaderIterator", {"_MultiProcessingDataLoaderIter._next_data"}, RuntimePhase::dataloader},
        StackCase{"Sleep", {"time.sleep"}, RuntimePhase::idle},
        StackCase{"Select", {"selectors.py:select.select:469"}, RuntimePhase::idle},
        StackCase{
            "NoKeyword", {"numpy/core/fromnumeric.py:sum:2313", "train.py:log_metrics:40"}, RuntimePhase::unknown},
        StackCase{"NoFrames", {}, RuntimePhase::unknown},
        StackCase{"KeywordCutAcrossFrames", {"torch/", "distributed"}, RuntimePhase::unknown}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RuntimeDiagnosis, Labels)
{
    EXPECT_EQ(RuntimeDiagnosis::computeBound().label(),
              QString::fromUtf8("Compute bound \xC2\xB7 tensor cores saturated"));
    EXPECT_EQ(RuntimeDiagnosis::memoryBound().label(), u"Memory bound");
    EXPECT_EQ(RuntimeDiagnosis::communicationBound().label(), u"Communication bound (NCCL)");
    EXPECT_EQ(RuntimeDiagnosis::dataloaderStall().label(),
              QString::fromUtf8("Underutilized \xE2\x80\x94 likely DataLoader stall"));
    EXPECT_EQ(RuntimeDiagnosis::mixed(QStringLiteral("backward")).label(),
              QString::fromUtf8("Mixed workload \xC2\xB7 backward"));
    EXPECT_EQ(RuntimeDiagnosis::unknown().label(), u"Insufficient data");
}

TEST(RuntimeDiagnosis, EqualityAndHashingFollowCaseAndText)
{
    EXPECT_EQ(RuntimeDiagnosis::mixed(QStringLiteral("forward")), RuntimeDiagnosis::mixed(QStringLiteral("forward")));
    EXPECT_NE(RuntimeDiagnosis::mixed(QStringLiteral("forward")), RuntimeDiagnosis::mixed(QStringLiteral("backward")));
    EXPECT_NE(RuntimeDiagnosis::computeBound(), RuntimeDiagnosis::memoryBound());
    const QSet<RuntimeDiagnosis> set{RuntimeDiagnosis::unknown(), RuntimeDiagnosis::unknown(),
                                     RuntimeDiagnosis::mixed(QStringLiteral("idle"))};
    EXPECT_EQ(set.size(), 2);
}

// Builders for recorder points: a stack sample per phase and optional GPU utilisation.
StackFrame stackOf(RuntimePhase phase)
{
    switch (phase) {
    case RuntimePhase::forward:
        return {QStringLiteral("MainThread"), {QStringLiteral("model.py:forward:88")}};
    case RuntimePhase::backward:
        return {QStringLiteral("MainThread"), {QStringLiteral("torch/autograd/graph.py:_engine_run_backward:744")}};
    case RuntimePhase::optimizer:
        return {QStringLiteral("MainThread"), {QStringLiteral("torch/optim/adamw.py:step:160")}};
    case RuntimePhase::collective:
        return {QStringLiteral("MainThread"), {QStringLiteral("torch/distributed/distributed_c10d.py:all_reduce")}};
    case RuntimePhase::dataloader:
        return {QStringLiteral("MainThread"), {QStringLiteral("torch/utils/data/dataloader.py:__next__:631")}};
    case RuntimePhase::idle:
        return {QStringLiteral("MainThread"), {QStringLiteral("time.sleep")}};
    case RuntimePhase::unknown:
        break;
    }
    return {QStringLiteral("MainThread"), {QStringLiteral("train.py:log_metrics:40")}};
}

RecorderLogPoint point(std::optional<double> gpuUtil, QList<RuntimePhase> stacks = {})
{
    RecorderLogPoint p{.t = QDateTime::fromSecsSinceEpoch(1772366400, Qt::UTC), .phase = QStringLiteral("snapshot")};
    p.gpuUtil = gpuUtil;
    if (!stacks.isEmpty()) {
        p.pySpy = QList<StackFrame>();
        for (RuntimePhase phase : stacks)
            p.pySpy->append(stackOf(phase));
    }
    return p;
}

RecorderLogPoint withDCGM(double tensorActive, double dramActive)
{
    RecorderLogPoint p = point(std::nullopt);
    p.dcgm = DCGMSample{.fp32Active = 0.9, .tensorActive = tensorActive, .dramActive = dramActive, .tflopsPeak = 989};
    return p;
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
const RecorderLogPoint busyPoint = point(95);
const QList<RuntimePhase> allCollective{RuntimePhase::collective, RuntimePhase::collective, RuntimePhase::collective};

struct DiagnosisCase {
    const char* name;
    std::optional<RecorderLogPoint> latest;
    QList<RecorderLogPoint> recent;
    RuntimeDiagnosis expected;
};

class RuntimeDiagnosisDerive : public ::testing::TestWithParam<DiagnosisCase> { };

TEST_P(RuntimeDiagnosisDerive, FirstRuleThatAppliesWins)
{
    EXPECT_EQ(RuntimeDiagnosis::derive(GetParam().latest, GetParam().recent), GetParam().expected);
}

using C = RuntimePhase;

INSTANTIATE_TEST_SUITE_P(
    Rules,
    RuntimeDiagnosisDerive,
    ::testing::Values(
        DiagnosisCase{"NoLatestPoint",
                      std::nullopt,
                      {point(10, allCollective), point(10), point(10)},
                      RuntimeDiagnosis::unknown()},
        DiagnosisCase{"TensorCoresBusyBeatCollectiveStacks",
                      withDCGM(0.51, 0.9),
                      {point(10, allCollective)},
                      RuntimeDiagnosis::computeBound()},
        DiagnosisCase{"TensorActiveExactlyHalfIsNotComputeBound", withDCGM(0.5, 0.1), {}, RuntimeDiagnosis::unknown()},
        DiagnosisCase{"MemoryBound", withDCGM(0.2, 0.71), {busyPoint}, RuntimeDiagnosis::memoryBound()},
        DiagnosisCase{
            "DRAMExactlyPoint7IsNotMemoryBound", withDCGM(0.2, 0.7), {busyPoint}, RuntimeDiagnosis::unknown()},
        DiagnosisCase{
            "TensorExactlyPoint3IsNotMemoryBound", withDCGM(0.3, 0.9), {busyPoint}, RuntimeDiagnosis::unknown()},
        DiagnosisCase{"NaNTensorActivityPassesNoRule", withDCGM(nan, nan), {busyPoint}, RuntimeDiagnosis::unknown()},
        DiagnosisCase{"ThreeOfFiveCollectiveIsNotEnough",
                      busyPoint,
                      {point(95, {C::collective, C::forward}), point(95, {C::collective, C::collective, C::forward})},
                      RuntimeDiagnosis::mixed(QStringLiteral("collective"))},
        DiagnosisCase{
            "FourOfFiveCollective",
            busyPoint,
            {point(95, {C::collective, C::collective}), point(95, {C::collective, C::collective, C::forward})},
            RuntimeDiagnosis::communicationBound()},
        DiagnosisCase{"ThreeQuietPoints",
                      busyPoint,
                      {point(std::nullopt), point(std::nullopt), point(std::nullopt)},
                      RuntimeDiagnosis::dataloaderStall()},
        DiagnosisCase{
            "TwoQuietPointsAreTooFew", busyPoint, {point(std::nullopt), point(12)}, RuntimeDiagnosis::unknown()},
        DiagnosisCase{
            "ThirtyPercentBreaksTheStall", busyPoint, {point(29.9), point(30), point(0)}, RuntimeDiagnosis::unknown()},
        DiagnosisCase{"NaNUtilisationBreaksTheStall",
                      busyPoint,
                      {point(29.9), point(nan), point(0)},
                      RuntimeDiagnosis::unknown()},
        DiagnosisCase{"OnlyTheLastThreePointsCount",
                      busyPoint,
                      {point(95), point(29.9), point(std::nullopt), point(0)},
                      RuntimeDiagnosis::dataloaderStall()},
        DiagnosisCase{"StallOutranksTheStackMix",
                      busyPoint,
                      {point(5, {C::backward}), point(5, {C::backward}), point(5, {C::forward})},
                      RuntimeDiagnosis::dataloaderStall()},
        DiagnosisCase{
            "BusyWithoutStacks", point(std::nullopt), {point(30), point(64), point(99)}, RuntimeDiagnosis::unknown()},
        DiagnosisCase{"MostlyUnrecognisedStacks",
                      busyPoint,
                      {point(95, {C::unknown, C::unknown, C::forward})},
                      RuntimeDiagnosis::unknown()},
        DiagnosisCase{"MostlyBackward",
                      busyPoint,
                      {point(95, {C::backward, C::forward}), point(95, {C::backward, C::backward})},
                      RuntimeDiagnosis::mixed(QStringLiteral("backward"))},
        DiagnosisCase{"TieGoesToTheEarlierPhase",
                      busyPoint,
                      {point(95, {C::dataloader, C::backward, C::dataloader, C::backward})},
                      RuntimeDiagnosis::mixed(QStringLiteral("backward"))},
        DiagnosisCase{"TieWithUnrecognisedGoesToThePhase",
                      busyPoint,
                      {point(95, {C::unknown, C::idle})},
                      RuntimeDiagnosis::mixed(QStringLiteral("idle"))},
        DiagnosisCase{"LatestStacksAreNotCounted", point(95, allCollective), {busyPoint}, RuntimeDiagnosis::unknown()}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
