#pragma once

#include "detectors/LabEventSink.h"
#include "model/AppSnapshot.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QUuid>

#include <optional>

namespace kestrov {

// Watches every warming-up or running run and reports trouble as lab events: an out-of-memory
// failure or a NaN loss in the log, a stall, a suspected NCCL hang, a loss divergence, a throughput
// collapse and critical GPU memory. A small memory per run makes each condition report once (OOM,
// NaN), once until it clears (divergence, collapse, memory), or at most once per spacing while it
// lasts (stall, NCCL). Main thread; nothing is saved.
class AnomalyDetector {
public:
    static constexpr qsizetype historyLimit = 64;
    static constexpr qsizetype stateLimit = 200;

    explicit AnomalyDetector(LabEventSink publish);

    // Evaluates the snapshot's active runs at the snapshot's time. A run no longer in the snapshot
    // loses its memory, unless it is among `unobserved`: the runs of servers this snapshot could not
    // read, whose memory stays as it was until their server answers again.
    void observe(const AppSnapshot& snapshot, const QList<TrainingRun>& unobserved = {});

private:
    struct RunState {
        QList<double> lossHistory;
        QList<double> throughputHistory;
        int stallStreak = 0;
        int ncclStreak = 0;
        bool firedOOM = false;
        bool firedNaN = false;
        bool firedDivergence = false;
        bool firedThroughputCollapse = false;
        bool firedVRAMCritical = false;
        std::optional<QDateTime> lastFiredStall; // none: never
        std::optional<QDateTime> lastFiredNCCL;

        void append(const std::optional<double>& loss);
        void append(double throughput);
    };

    void forgetRunsThatLeft(const AppSnapshot& snapshot, const QList<TrainingRun>& unobserved);
    void evaluate(const TrainingRun& run, RunState& state, const QDateTime& now);
    void checkOutOfMemory(const TrainingRun& run, RunState& state, const QDateTime& now);
    void checkNaNLoss(const TrainingRun& run, RunState& state, const QDateTime& now);
    void checkStall(const TrainingRun& run, RunState& state, const QDateTime& now);
    void checkNCCLHang(const TrainingRun& run, RunState& state, const QDateTime& now);
    void checkLossDivergence(const TrainingRun& run, RunState& state, const QDateTime& now);
    void checkThroughputCollapse(const TrainingRun& run, RunState& state, const QDateTime& now);
    void checkVRAMCritical(const TrainingRun& run, RunState& state, const QDateTime& now);
    void evictOldStates();
    void publish(LabDanthEventKind kind,
                 LabDanthSeverity severity,
                 const TrainingRun& run,
                 const QDateTime& now,
                 QString title,
                 QString summary);

    LabEventSink m_publish;
    QHash<QUuid, RunState> m_states;
    QList<QUuid> m_stateOrder; // in the order each run was first evaluated
};

} // namespace kestrov
