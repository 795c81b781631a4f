#include "shell/popover/MenuHeaderModel.h"

#include "design/tokens/SystemPalette.h"
#include "wire/WireEnum.h"

namespace kestrov::MenuHeaderModel {

QColor statusColor(const AppSnapshot& snapshot)
{
    if (snapshot.servers.isEmpty())
        return SystemPalette::orange;
    const ServerConnectionState state = snapshot.servers.first().state;
    const bool good = state == ServerConnectionState::connected || state == ServerConnectionState::demo;
    return good ? SystemPalette::green : SystemPalette::orange;
}

QString serverLine(const AppSnapshot& snapshot, const QLocale& locale)
{
    if (snapshot.servers.isEmpty())
        return QStringLiteral("No server connected");
    const ServerSummary& first = snapshot.servers.first();
    const QString time = locale.toString(snapshot.timestamp.toLocalTime().time(), QLocale::ShortFormat);
    return first.name + QStringLiteral(" - ") + title(first.state) + QStringLiteral(" - ") + time;
}

QString pillHelp(const std::optional<ServerConfig>& server)
{
    if (!server)
        return QStringLiteral("No SSH server configured");
    return QStringLiteral("Open ssh ") + server->displayAddress() + QStringLiteral(" in Terminal");
}

} // namespace kestrov::MenuHeaderModel
