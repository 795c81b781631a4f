#include "access/LoginRetention.h"

#include "concurrent/ReadyFuture.h"

namespace kestrov {

QFuture<std::optional<RetentionStats>> persistRetention(const CollectionContext& context,
                                                        const QList<SSHAuthEvent>& events,
                                                        const std::optional<QString>& serverCountry,
                                                        const ServerConfig& server)
{
    Q_UNUSED(context);
    Q_UNUSED(events);
    Q_UNUSED(serverCountry);
    Q_UNUSED(server);
    return readyFuture(std::optional<RetentionStats>());
}

} // namespace kestrov
