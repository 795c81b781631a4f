#include "model/NetworkSummary.h"

namespace kestrov {

NetworkSummary NetworkSummary::withSSHEvents(const QList<SSHAuthEvent>& events,
                                             const std::optional<QString>& publicIP,
                                             const QString& rawLog,
                                             const QString& status,
                                             const std::optional<RetentionStats>& newRetention) const
{
    NetworkSummary copy = *this;
    copy.sshEvents = events;
    copy.serverPublicIP = publicIP;
    copy.rawAuthLog = rawLog;
    copy.sshLogStatus = status;
    if (newRetention)
        copy.retention = newRetention;
    return copy;
}

} // namespace kestrov
