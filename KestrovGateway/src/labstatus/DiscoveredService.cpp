#include "labstatus/DiscoveredService.h"

namespace kestrov {

QString DiscoveredService::id() const
{
    return QString::number(port) + u'-' + proc + u'-' + QString::number(pid.value_or(0));
}

} // namespace kestrov
