#pragma once

#include "wire/WireEnum.h"

namespace kestrov {

// What an application lab event is about. Its wire value is the case name; its title is the short
// label that mails, notifications and the lab story show. Lab story chapters carry a kind too, so it
// sits below both the event bus and the story.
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
    snapshotMilestone
};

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

// True for the eight kinds the anomaly detector reports, from anomalyOOM to anomalyProcessDisappeared.
bool isAnomaly(LabDanthEventKind kind);

} // namespace kestrov
