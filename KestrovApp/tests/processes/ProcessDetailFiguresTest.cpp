#include "screens/processes/ProcessDetailFigures.h"
#include "ProcessFixtures.h"
#include "design/tokens/ODColor.h"

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace processes_test;
using Status = RemoteProcessTerminationStatus;

ProcessStat figures(std::optional<double> gpuMB, double cpu, double memory)
{
    ProcessStat p = process(7);
    p.gpuMemoryMB = gpuMB;
    p.cpuPercent = cpu;
    p.memoryPercent = memory;
    return p;
}

TEST(ProcessDetailFigures, ClassificationTakesTheFirstTestThatHolds)
{
    const struct {
        ProcessStat process;
        const char* label;
        const char* detail;
        QColor tint;
    } cases[] = {
        {figures(512, 95, 0), "GPU workload", "Holding 0.5 GB of GPU memory — classified by GPU MEM > 0.",
         ODColor::cyan},
        {figures(0, 70, 0), "CPU-bound", "CPU usage at 70% is this process's dominant resource draw.", ODColor::teal},
        {figures(std::nullopt, 69.9, 25), "Memory-heavy", "Holding 25% of system memory.", ODColor::purple},
        {figures(std::nullopt, 0.5, 0.9), "Idle / lightweight", "Negligible CPU and memory footprint.",
         ODColor::textTertiary},
        {figures(std::nullopt, 1.0, 0), "Light workload",
         "Moderate CPU/memory footprint — no single resource dominates.", ODColor::textData},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProcessDetailFigures::classification(c.process), (ODProcessClassification{c.label, c.detail, c.tint}))
            << c.label;
    }
}

TEST(ProcessDetailFigures, FactsComeInTheirFixedOrder)
{
    ProcessStat p = process(4242, ProcessKind::notebook);
    p.parentPID = 17;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    p.capturedAt = now.addSecs(-12 * 60);
    const QList<ODProcessFact> facts = ProcessDetailFigures::facts(p, now);
    const QList<ODProcessFact> expected{
        {"owner", "ana"},        {"executable", "python"}, {"pid", "4242"},
        {"parent pid", "17"},    {"server", "alpha"},      {"state", "R"},
        {"elapsed", "01:02:03"}, {"kind", "Notebook"},     {"captured", "12 min ago"},
    };
    EXPECT_EQ(facts, expected);
}

TEST(ProcessDetailFigures, ResourcesShowGPUMemoryWheneverReportedAndClampTheBars)
{
    ProcessStat p = figures(std::nullopt, 250, 3.2);
    p.residentMemoryKB = 1048576;
    QList<ODProcessResource> rows = ProcessDetailFigures::resources(p);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (ODProcessResource{"CPU", "250%", 1.0, ODColor::teal}));
    EXPECT_EQ(rows[1].value, "3% · 1.0 GB resident");
    EXPECT_DOUBLE_EQ(*rows[1].fraction, 0.032);

    p.gpuMemoryMB = 0;
    rows = ProcessDetailFigures::resources(p);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2], (ODProcessResource{"GPU Memory", "0.0 GB", std::nullopt, ODColor::cyan}));
    p.gpuMemoryMB = 512;
    p.gpuBusID = QStringLiteral("00000000:3B:00.0");
    EXPECT_EQ(ProcessDetailFigures::resources(p)[2].value, "0.5 GB · bus 00000000:3B:00.0");
}

TEST(ProcessDetailFigures, StatusPrefersTheRequestInFlightThenItsOutcomeThenTheEligibility)
{
    const RemoteProcessTerminationEligibility eligible{true, std::nullopt, std::nullopt, "ok"};
    const RemoteProcessTerminationEligibility refused{false, RemoteProcessTerminationFailureReason::notProcessOwner,
                                                      std::nullopt, "no"};
    const auto result = [](Status status) {
        RemoteProcessTerminationResult r;
        r.status = status;
        return std::optional(r);
    };
    const struct {
        std::optional<RemoteProcessTerminationEligibility> eligibility;
        bool terminating;
        std::optional<RemoteProcessTerminationResult> last;
        const char* text;
        QColor tint;
    } cases[] = {
        {eligible, true, result(Status::failed), "terminating…", ODColor::amber},
        {refused, false, result(Status::sent), "sent", ODColor::green},
        {eligible, false, result(Status::rejected), "rejected", ODColor::red},
        {std::nullopt, false, result(Status::failed), "failed", ODColor::red},
        {eligible, false, std::nullopt, "eligible", ODColor::green},
        {refused, false, std::nullopt, "not eligible", ODColor::textDim},
        {std::nullopt, false, std::nullopt, "unavailable", ODColor::textDim},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProcessDetailFigures::status(c.eligibility, c.terminating, c.last),
                  (ODProcessEligibilityStatus{c.text, c.tint}))
            << c.text;
}

TEST(ProcessDetailFigures, EligibilityTextNamesTheReasonOrTheMissingServer)
{
    const ProcessStat p = process(7, ProcessKind::training, "ana", "node9");
    EXPECT_EQ(ProcessDetailFigures::eligibilityText(p, std::nullopt),
              (ODProcessEligibilityText{
                  "Termination eligibility unavailable — no matching configured server for node9.", {}, {}}));
    const RemoteProcessTerminationEligibility refused{false, RemoteProcessTerminationFailureReason::notProcessOwner,
                                                      QStringLiteral("CPU 95% >= 50%"), "Not yours."};
    EXPECT_EQ(ProcessDetailFigures::eligibilityText(p, refused),
              (ODProcessEligibilityText{"Not yours.", QStringLiteral("reason: notProcessOwner"),
                                        QStringLiteral("CPU 95% >= 50%")}));
    EXPECT_EQ(ProcessDetailFigures::subtitle(p), "pid 7 · node9");
}

} // namespace
} // namespace kestrov
