#include "alerts/CollectorLabEvents.h"

namespace kestrov::CollectorLabEvents {

QList<LabEvent> makeLabEvents(const ServerConfig& server,
                              const QList<KestrovAlert>& alerts,
                              const QList<ProcessStat>& processes,
                              const QDateTime& now)
{
    Q_UNUSED(server);
    Q_UNUSED(alerts);
    Q_UNUSED(processes);
    Q_UNUSED(now);
    return {};
}

} // namespace kestrov::CollectorLabEvents
