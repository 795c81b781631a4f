#pragma once

#include "model/GPUStat.h"
#include "model/KestrovAlert.h"
#include "model/ProcessStat.h"
#include "model/TrainingRun.h"
#include "parsers/ParsedLogSignals.h"
#include "servers/ServerConfig.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace kestrov {

// The alerts of one server in one pass, from fixed thresholds over what the pass read. Pure, never
// fails. Every alert carries the server's name and `now`, and takes its id from the key
// "alert:<server id>:<title>:<subject>:<run name>", so the same condition keeps its id from pass to
// pass.
namespace ThresholdAlerts {

// Alerts from the training log's warnings, the hottest GPU (GPULimits::hotCelsius or more), the
// fullest GPU memory (GPULimits::fullMemoryShare or more) and, when the server record enables it,
// runaway and zombie processes, in that order. `run` is the server's primary run, if any; its name
// goes into the log alerts. A GPU alert carries its GPU and the processes on it (GPUStat::mayHold), and names
// of `runs` the one whose processes hold most of that GPU's memory: a process counts for its owner's run, else for
// the run of the whole server; none when no run is on it. A process alert carries the processes it lists.
QList<KestrovAlert> makeAlerts(const ServerConfig& server,
                               const std::optional<TrainingRun>& run,
                               const QList<TrainingRun>& runs,
                               const ParsedLogSignals& logSignals,
                               const QList<GPUStat>& gpus,
                               const QList<ProcessStat>& processes,
                               const QDateTime& now);

// The zombie, CPU-runaway and memory-runaway alerts, in that order, over the processes that are not
// the collection's own. Called by makeAlerts when the server record enables process alerts.
QList<KestrovAlert>
makeProcessAlerts(const ServerConfig& server, const QList<ProcessStat>& processes, const QDateTime& now);

} // namespace ThresholdAlerts

} // namespace kestrov
