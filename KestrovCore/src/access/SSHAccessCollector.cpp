#include "access/SSHAccessCollector.h"

#include "concurrent/ReadyFuture.h"

namespace kestrov {

QFuture<SSHAccessResult> collectSSHAuthAndServerIP(const CollectionContext& context, const ServerConfig& server)
{
    Q_UNUSED(context);
    Q_UNUSED(server);
    return readyFuture(SSHAccessResult());
}

} // namespace kestrov
