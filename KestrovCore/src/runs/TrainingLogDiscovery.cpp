#include "runs/TrainingLogDiscovery.h"

#include "concurrent/ReadyFuture.h"

namespace kestrov {

QFuture<QList<TrainingRun>> enrichPerUserRunsWithLogs(const CollectionContext& context,
                                                      const ServerConfig& server,
                                                      const QList<TrainingRun>& runs,
                                                      const QDateTime& now)
{
    Q_UNUSED(context);
    Q_UNUSED(server);
    Q_UNUSED(now);
    return readyFuture(runs);
}

} // namespace kestrov
