#pragma once

#include "model/AppSnapshot.h"
#include "model/TrainingRun.h"

#include <QString>

namespace kestrov {

// The two trimmed forms of a snapshot the store keeps beyond the current one: the history sample
// the trend charts read, and the copy written to the snapshot cache for the next launch. Pure; the
// cache copy is made on a worker thread.
namespace SnapshotTrimming {

inline constexpr qsizetype metricsKept = 16;
inline constexpr qsizetype cachedAlerts = 12;
inline constexpr qsizetype cachedLabEvents = 12;

// The run's identity, state and figures with only its last 16 metrics and, of the profiler figures, the
// achieved TFLOPS; the log tail, checkpoints, hyperparameters, validation series, the other profiler
// figures and recorder data cleared.
TrainingRun lightweightRun(const TrainingRun& run);

// The timestamp, servers, alerts, agent statuses and event-store summaries with the runs made light; of the
// network summaries only each origin's verified sign-in with its threat score, of the usage summaries only each
// user's GPU memory (the two per-person trends read them); every other list empty.
AppSnapshot historySample(const AppSnapshot& snapshot);

// The snapshot with only `person`'s sign-ins and usage rows (the name trimmed, compared ignoring case): what a
// history that serves that one person's view records, so that 240 samples of a large lab stay small.
AppSnapshot ofPerson(const AppSnapshot& snapshot, const QString& person);

// The history sample's content with only the first 12 alerts, the whole network summaries, no usage rows and
// the first 12 lab events (the newest, as the collector orders them newest first).
AppSnapshot diskSnapshot(const AppSnapshot& snapshot);

} // namespace SnapshotTrimming

} // namespace kestrov
