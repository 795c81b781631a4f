#include "network/DirectNetworkSummary.h"

#include "concurrent/ReadyFuture.h"

namespace kestrov {

QFuture<NetworkSummaryOutcome> collectDirectNetworkSummary(const CollectionContext& context,
                                                           const ServerConfig& server,
                                                           const QList<ProcessStat>& processes,
                                                           const QDateTime& now)
{
    Q_UNUSED(context);
    Q_UNUSED(server);
    Q_UNUSED(processes);
    Q_UNUSED(now);
    return readyFuture(NetworkSummaryOutcome(
        std::unexpected(RunnerError::platform(QStringLiteral("Network collection is not available in this build.")))));
}

} // namespace kestrov
