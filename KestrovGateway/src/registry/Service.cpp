#include "registry/Service.h"

#include <algorithm>

namespace kestrov {

QList<ServiceAction> Service::actionsFor(ServiceStatus::State state) const
{
    QList<ServiceAction> out;
    std::copy_if(actions.begin(), actions.end(), std::back_inserter(out),
                 [state](const ServiceAction& action) { return action.applies(state); });
    return out;
}

std::optional<ServiceAction> Service::actionFor(ServiceStatus::State state) const
{
    const QList<ServiceAction> offered = actionsFor(state);
    if (offered.isEmpty())
        return std::nullopt;
    const auto primary
        = std::find_if(offered.begin(), offered.end(), [](const ServiceAction& action) { return action.isPrimary; });
    return primary != offered.end() ? *primary : offered.first();
}

} // namespace kestrov
