#include "agent/AgentExport.h"

#include "concurrent/ReadyFuture.h"

namespace kestrov {

QFuture<AgentExportOutcome> collectAgentExport(const CollectionContext& context, const ServerConfig& server)
{
    Q_UNUSED(context);
    Q_UNUSED(server);
    return readyFuture(AgentExportOutcome(std::unexpected(AgentTransportError::unreachable())));
}

} // namespace kestrov
