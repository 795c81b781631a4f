#include "screens/admin/SettingsFigures.h"

#include "design/tokens/ODColor.h"

namespace kestrov::SettingsFigures {

QString roleLine()
{
    return QStringLiteral("user — student edition");
}

QString scopeLine(ViewerRole role)
{
    return role == ViewerRole::user ? QStringLiteral("my processes and runs") : QStringLiteral("full lab telemetry");
}

QString keyPlaceholder()
{
    return QStringLiteral("sk-or-v1-…");
}

QString keyNote()
{
    return QStringLiteral("stored in the keyring · used by Lab Story, packet analysis (via OpenRouter)");
}

namespace {

QString storeReason(SecretStoreError error)
{
    QString reason;
    switch (error) {
    case SecretStoreError::couldNotDeleteEntry:
        reason = QStringLiteral("the keyring would not delete the item");
        break;
    case SecretStoreError::accessDeniedByUser:
        reason = QStringLiteral("access to the keyring was refused");
        break;
    case SecretStoreError::accessDenied:
        reason = QStringLiteral("the keyring is locked or denied access");
        break;
    case SecretStoreError::noBackendAvailable:
        reason = QStringLiteral("no keyring is available");
        break;
    case SecretStoreError::notImplemented:
        reason = QStringLiteral("the keyring does not support this");
        break;
    case SecretStoreError::otherError:
        reason = QStringLiteral("the keyring did not answer (is a Secret Service running?)");
        break;
    }
    return reason;
}

} // namespace

QString keySaveError(SecretStoreError error)
{
    return QStringLiteral("Could not save the key: ") + storeReason(error);
}

QString keyReadError(SecretStoreError error)
{
    return QStringLiteral("Could not read the key: ") + storeReason(error);
}

SettingsToggleText launchAtLogin()
{
    return {QStringLiteral("Launch at Login"), QStringLiteral("XDG autostart · tray icon included")};
}

QList<SettingsToggleText> notificationRows()
{
    return {
        {QStringLiteral("Training Starts"), QStringLiteral("training_activity events")},
        {QStringLiteral("Resource Pressure"), QStringLiteral("process anomalies, zombies")},
        {QStringLiteral("Notebooks + Schedulers"), QStringLiteral("notebook / scheduler activity")},
        {QStringLiteral("Collection Issues"), QStringLiteral("telemetry collection failures")},
    };
}

SettingsToggleText reduceMotion()
{
    return {QStringLiteral("Reduce Motion"),
            QStringLiteral("hold the velmar background static · snappier, lower energy")};
}

SettingsToggleText menubarOnly()
{
    return {QStringLiteral("Menubar Only at Startup"),
            QStringLiteral("launch to the menubar; open the window on demand")};
}

QString appVersionText(const QString& shortVersion, const QString& buildNumber)
{
    const auto orUnknown = [](const QString& text) { return text.isEmpty() ? QStringLiteral("?") : text; };
    return orUnknown(shortVersion) + QStringLiteral(" (") + orUnknown(buildNumber) + u')';
}

QString agentVersionText(const AppSnapshot& visible)
{
    return visible.agentStatuses.isEmpty() ? QStringLiteral("—") : visible.agentStatuses.first().version;
}

QList<SettingsAboutLine> aboutLines(const AppSnapshot& visible,
                                    const QList<ServerConfig>& servers,
                                    const std::optional<ServerConfig>& active,
                                    const QString& shortVersion,
                                    const QString& buildNumber)
{
    QList<SettingsAboutLine> lines{
        {QStringLiteral("App"), appVersionText(shortVersion, buildNumber)},
        {QStringLiteral("Agent"), agentVersionText(visible)},
        {QStringLiteral("Servers"), QString::number(servers.size()) + QStringLiteral(" configured")},
    };
    if (active)
        lines.append({QStringLiteral("Active"), active->name + QStringLiteral(" (") + active->host + u')'});
    return lines;
}

QString aboutFooter()
{
    return QStringLiteral("com.orvane.Kestrov · Velmar Danth");
}

QString themeNote()
{
    return QStringLiteral("Your palette — saved on this computer.");
}

SettingsModelNote modelNote(ODChatModel model)
{
    switch (model) {
    case ODChatModel::sonnet:
        break;
    case ODChatModel::opus:
        return {QStringLiteral("slowest, dearest · for questions Sonnet gets wrong"),
                QStringLiteral("dearer per token than Sonnet (list price) · not measured here — the panel footer "
                               "shows each answer's real cost")};
    case ODChatModel::haiku:
        return {QStringLiteral("fastest, cheapest · untested here on multi-signal questions"),
                QStringLiteral("cheaper per token than Sonnet (list price) · not measured here — the panel footer "
                               "shows each answer's real cost")};
    }
    return {QStringLiteral("the default for diagnosis"),
            QStringLiteral("$0.06–0.15 · 5–12 s, measured on this machine (a real 4-GPU diagnosis cost $0.068 / 7.5 "
                           "s)")};
}

SettingsModelNote modelNote(const QString& storedModel)
{
    return modelNote(ODChatModels::fromStoredValue(storedModel));
}

QString cliText(const std::optional<QString>& binary)
{
    return binary ? *binary : QStringLiteral("claude not found");
}

QColor cliColor(const std::optional<QString>& binary)
{
    return binary ? ODColor::green : ODColor::red;
}

QColor cliTextColor(const std::optional<QString>& binary)
{
    return binary ? ODColor::textData : ODColor::red;
}

QString cliNote()
{
    return QStringLiteral("runs on your Claude subscription · tools disabled, advises only · each question uploads a "
                          "page excerpt — including lab usernames and their command lines — to Anthropic");
}

} // namespace kestrov::SettingsFigures
