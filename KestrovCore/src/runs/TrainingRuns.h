#pragma once

#include "model/GPUStat.h"
#include "model/ProcessStat.h"
#include "model/TrainingRun.h"
#include "parsers/ParsedLogSignals.h"
#include "servers/ServerConfig.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// Training runs made from one server's process and GPU tables during a pass. Pure, never fail.
namespace TrainingRuns {

// One run per user who runs GPU work on the server, from the processes already merged with their GPU
// processes.
//
// Not built yet: returns no runs until the run rules exist.
QList<TrainingRun> makePerUserRuns(const ServerConfig& server,
                                   const QList<GPUStat>& gpus,
                                   const QList<ProcessStat>& processes,
                                   const QDateTime& now);

// The one server-level run of the server's GPUs and its first training log's tail, for a server where
// no per-user run was found.
//
// Not built yet: returns none until the run rules exist.
std::optional<TrainingRun> makeRun(const ServerConfig& server,
                                   const QList<GPUStat>& gpus,
                                   const QString& logTail,
                                   const ParsedLogSignals& logSignals,
                                   const QList<ProcessStat>& processes,
                                   const QDateTime& now);

} // namespace TrainingRuns

} // namespace kestrov
