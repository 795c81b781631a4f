#include "screens/dashboard/ODDashKPIKind.h"

namespace kestrov::ODDashKPIKinds {

QString key(ODDashKPIKind kind)
{
    switch (kind) {
    case ODDashKPIKind::labHealth:
        return QStringLiteral("labHealth");
    case ODDashKPIKind::activeRuns:
        return QStringLiteral("activeRuns");
    case ODDashKPIKind::gpusBusy:
        return QStringLiteral("gpusBusy");
    case ODDashKPIKind::powerDraw:
        return QStringLiteral("powerDraw");
    case ODDashKPIKind::openAlerts:
        return QStringLiteral("openAlerts");
    }
    return {};
}

std::optional<ODDashKPIKind> fromKey(const QString& text)
{
    for (const ODDashKPIKind kind : all) {
        if (key(kind) == text)
            return kind;
    }
    return std::nullopt;
}

QString definition(ODDashKPIKind kind)
{
    switch (kind) {
    case ODDashKPIKind::labHealth:
        return QStringLiteral("Client-derived composite · not a backend field");
    case ODDashKPIKind::activeRuns:
        return QStringLiteral("Running, warming, or stalled workloads");
    case ODDashKPIKind::gpusBusy:
        return QStringLiteral("Devices reporting over 30% utilization");
    case ODDashKPIKind::powerDraw:
        return QStringLiteral("Summed GPU power draw across the fleet");
    case ODDashKPIKind::openAlerts:
        return QStringLiteral("Open alerts across all connected servers");
    }
    return {};
}

} // namespace kestrov::ODDashKPIKinds
