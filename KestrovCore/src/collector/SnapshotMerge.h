#pragma once

#include "collector/ServerCollectionResult.h"
#include "model/AppSnapshot.h"

#include <QDateTime>
#include <QList>

namespace kestrov {

namespace SnapshotMerge {

// One snapshot of the servers' results, taken in the order given (the order in which the servers
// finished), stamped `timestamp`. Every list is sorted stably, so ties keep that order: servers and
// runs by name and the per-server records by server name (plain code-point order), alerts and lab
// events newest first, processes by CPU share and then memory share, highest first.
AppSnapshot merge(const QList<ServerCollectionResult>& results, const QDateTime& timestamp);

} // namespace SnapshotMerge

} // namespace kestrov
