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
// fails.
namespace ThresholdAlerts {

// Alerts from the training log's warnings, the hottest GPU, the fullest GPU memory and, when the
// server record enables it, runaway and zombie processes. `run` is the server's primary run, if any.
//
// Not built yet: returns no alerts until the threshold rules exist.
QList<KestrovAlert> makeAlerts(const ServerConfig& server,
                               const std::optional<TrainingRun>& run,
                               const ParsedLogSignals& logSignals,
                               const QList<GPUStat>& gpus,
                               const QList<ProcessStat>& processes,
                               const QDateTime& now);

} // namespace ThresholdAlerts

} // namespace kestrov
