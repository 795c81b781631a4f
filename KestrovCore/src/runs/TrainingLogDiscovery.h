#pragma once

#include "collector/CollectionContext.h"
#include "model/TrainingRun.h"
#include "servers/ServerConfig.h"

#include <QDateTime>
#include <QFuture>
#include <QList>

namespace kestrov {

// The per-user runs of a server, each filled from what its training wrote (its own log, the run
// recorder's log) as one remote discovery command finds it. Finishes with the same runs in the same
// order, updated or as they came; a failed discovery returns them unchanged. Never blocks the caller.
//
// Not built yet: returns the runs unchanged until log discovery exists.
QFuture<QList<TrainingRun>> enrichPerUserRunsWithLogs(const CollectionContext& context,
                                                      const ServerConfig& server,
                                                      const QList<TrainingRun>& runs,
                                                      const QDateTime& now);

} // namespace kestrov
