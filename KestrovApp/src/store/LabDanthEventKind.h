#pragma once

#include "wire/WireEnum.h"

#include <QString>

namespace kestrov {

// What one of the application's own lab events reports: a run's start or end, an anomaly the
// detectors saw in a run, or a milestone of the ingested telemetry.
enum class LabDanthEventKind {
    runStart,
    runCompleted,
    runFailed,
    runEnded,
    anomalyOOM,
    anomalyNaN,
    anomalyStall,
    anomalyNCCLHang,
    anomalyLossDivergence,
    anomalyThroughputCollapse,
    anomalyVRAMCritical,
    anomalyProcessDisappeared,
    snapshotMilestone,
};

// The raw value of each kind is its case name; the title column holds the short label.
template <>
struct EnumTable<LabDanthEventKind> {
    static constexpr std::array<EnumCase<LabDanthEventKind>, 13> cases{{
        {LabDanthEventKind::runStart, "runStart", "Started"},
        {LabDanthEventKind::runCompleted, "runCompleted", "Completed"},
        {LabDanthEventKind::runFailed, "runFailed", "FAILED"},
        {LabDanthEventKind::runEnded, "runEnded", "Ended"},
        {LabDanthEventKind::anomalyOOM, "anomalyOOM", "OOM"},
        {LabDanthEventKind::anomalyNaN, "anomalyNaN", "NaN"},
        {LabDanthEventKind::anomalyStall, "anomalyStall", "Stall"},
        {LabDanthEventKind::anomalyNCCLHang, "anomalyNCCLHang", "NCCL hang"},
        {LabDanthEventKind::anomalyLossDivergence, "anomalyLossDivergence", "Loss divergence"},
        {LabDanthEventKind::anomalyThroughputCollapse, "anomalyThroughputCollapse", "Throughput collapse"},
        {LabDanthEventKind::anomalyVRAMCritical, "anomalyVRAMCritical", "VRAM critical"},
        {LabDanthEventKind::anomalyProcessDisappeared, "anomalyProcessDisappeared", "Vanished"},
        {LabDanthEventKind::snapshotMilestone, "snapshotMilestone", "Snapshot"},
    }};
};

// The short label notifications and mail subjects show ("NCCL hang").
inline QString label(LabDanthEventKind kind)
{
    return title(kind);
}

// True for the eight kinds the anomaly detector reports, from anomalyOOM to anomalyProcessDisappeared.
bool isAnomaly(LabDanthEventKind kind);

} // namespace kestrov
