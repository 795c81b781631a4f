#include "events/EmailTemplates.h"

namespace kestrov::EmailTemplates {

namespace {

struct Flags {
    bool loss, tflops, vram, roofline, stack, hyperparams, logTail, finalStats, watchingNote;
};

EmailTemplate make(LabDanthEventKind kind, Flags flags, QString aiPromptHint)
{
    return {QStringLiteral("[ORIV Danth] ") + title(kind) + QStringLiteral(" \u00B7 "),
            flags.loss,
            flags.tflops,
            flags.vram,
            flags.roofline,
            flags.stack,
            flags.hyperparams,
            flags.logTail,
            flags.finalStats,
            flags.watchingNote,
            std::move(aiPromptHint)};
}

} // namespace

EmailTemplate templateFor(LabDanthEventKind kind)
{
    // Flags in field order: loss, TFLOPS, VRAM, roofline, stack, hyperparameters, log tail, final
    // statistics, watching note.
    switch (kind) {
    case LabDanthEventKind::runStart:
        return make(kind, {false, true, false, true, true, true, false, false, true},
                    QStringLiteral(
                        "Open with a one-sentence headline naming the run + server. Then 2-3 sentences describing "
                        "whether the workload looks healthy (compute-bound / memory-bound / NCCL-heavy), whether the "
                        "cmdline matches the stack, and anything unusual. Close with a one-line ‘what to watch for’."));
    case LabDanthEventKind::runCompleted:
        return make(kind, {true, true, false, false, false, true, false, true, false},
                    QStringLiteral("Summarize the run’s arc in 2 paragraphs: final loss vs start, total compute time, "
                                   "sustained TFLOPS, and whether it looks like the run ‘converged’ from the visible "
                                   "signals (don’t overclaim — you only saw telemetry, not the eval suite)."));
    case LabDanthEventKind::runFailed:
        return make(kind, {true, false, true, false, true, true, true, true, false},
                    QStringLiteral("Identify the likely cause in 2 sentences from the log tail and stack, and "
                                   "recommend a single concrete remedy. Be terse and actionable."));
    case LabDanthEventKind::runEnded:
        return make(
            kind, {true, true, false, false, false, true, false, true, false},
            QStringLiteral("The run disappeared but neither a completion sentinel nor a traceback was found. State "
                           "plainly that we don’t know whether this was a clean shutdown or a kill, list final "
                           "telemetry, and suggest one quick way to find out (sacct / dmesg / ls of the output dir)."));
    case LabDanthEventKind::anomalyOOM:
        return make(
            kind, {false, false, true, false, true, true, true, false, false},
            QStringLiteral(
                "Confirm the OOM in one sentence (don’t embellish), then suggest one remedy that fits the visible "
                "hyperparams (lower batch, enable gradient_checkpointing, smaller seq_len, tensor parallelism)."));
    case LabDanthEventKind::anomalyNaN:
        return make(kind, {true, false, false, false, false, true, false, false, false},
                    QStringLiteral("State the NaN observation, name the most likely cause given lr / optimizer / "
                                   "mixed-precision settings, and suggest one fix."));
    case LabDanthEventKind::anomalyStall:
        return make(kind, {false, true, false, false, true, false, false, false, false},
                    QStringLiteral(
                        "Note GPU util has been ≤5% for 3+ snapshots while VRAM is still allocated. Based on the "
                        "py-spy frame, name the most likely cause (DataLoader, dist.barrier, debugger pause, etc.)."));
    case LabDanthEventKind::anomalyNCCLHang:
        return make(
            kind, {false, false, false, false, true, true, false, false, false},
            QStringLiteral(
                "py-spy has been parked in NCCL/distributed for 3+ samples. Diagnose: is one rank slower (datasets out "
                "of sync, OOM on one rank, a peer that crashed silently), and suggest one check."));
    case LabDanthEventKind::anomalyLossDivergence:
        return make(kind, {true, false, false, false, false, true, false, false, false},
                    QStringLiteral("Loss jumped >5× its recent rolling mean. State the magnitude, the likely cause "
                                   "(bad batch / lr too high / data corruption), and one fix."));
    case LabDanthEventKind::anomalyThroughputCollapse:
        return make(kind, {false, true, false, false, true, false, false, false, false},
                    QStringLiteral("Throughput dropped >70% from its recent max. Suggest one cause (DataLoader, "
                                   "network, sibling-process contention, throttling)."));
    case LabDanthEventKind::anomalyVRAMCritical:
        return make(kind, {false, false, true, false, false, true, false, false, true},
                    QStringLiteral("VRAM is >95% of capacity. State the headroom precisely and name one knob to drop "
                                   "usage (batch / seq_len / activation-ckpt)."));
    case LabDanthEventKind::anomalyProcessDisappeared:
        return make(
            kind, {false, false, false, false, false, false, true, true, false},
            QStringLiteral(
                "The process disappeared with no completion sentinel and no traceback. Don’t guess which it was — list "
                "the visible signals and one way to find out (dmesg | tail, sacct -j, journalctl -u)."));
    case LabDanthEventKind::snapshotMilestone:
        return make(kind, {false, true, false, false, false, false, false, false, false},
                    QStringLiteral("Five paragraphs summarizing the last window of telemetry: (1) overall posture, (2) "
                                   "most interesting run, (3) any anomalies and how they resolved, (4) compute "
                                   "efficiency vs peak, (5) what to watch next."));
    }
    return {};
}

} // namespace kestrov::EmailTemplates
