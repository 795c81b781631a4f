#include "shell/popover/MenuBarStatusModel.h"

#include "store/PopoverLists.h"

#include <algorithm>

namespace kestrov::MenuBarStatusModel {

QString modeText(ViewerRole role, TelemetryMode mode)
{
    if (role == ViewerRole::user)
        return QStringLiteral("User");
    return mode == TelemetryMode::ssh ? QStringLiteral("SSH") : QStringLiteral("Demo");
}

std::optional<KestrovAlert> bannerAlert(const AppSnapshot& snapshot)
{
    for (const KestrovAlert& alert : PopoverLists::visibleAlerts(snapshot.alerts)) {
        if (alert.severity == AlertSeverity::warning || alert.severity == AlertSeverity::critical)
            return alert;
    }
    return std::nullopt;
}

std::optional<ServerConfig> activeServerConfig(const QList<ServerConfig>& servers)
{
    const auto enabled = std::ranges::find_if(servers, &ServerConfig::isEnabled);
    if (enabled != servers.end())
        return *enabled;
    if (!servers.isEmpty())
        return servers.first();
    return std::nullopt;
}

bool sectionButtonsOffered(ViewerRole role, const QList<ServerConfig>& servers)
{
    return role == ViewerRole::admin
        && std::ranges::any_of(servers, [](const ServerConfig& s) { return s.supportsInferenceControl(); });
}

} // namespace kestrov::MenuBarStatusModel
