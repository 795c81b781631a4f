#pragma once

#include "copilot/ODChatModel.h"
#include "model/AppSnapshot.h"
#include "secrets/SecretStore.h"
#include "servers/ServerConfig.h"
#include "store/ViewerRole.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// A switch row's texts.
struct SettingsToggleText {
    QString title;
    QString detail;
    bool operator==(const SettingsToggleText&) const = default;
};

// One line of the about block: its key (shown upper-cased) and its value.
struct SettingsAboutLine {
    QString key;
    QString value;
    bool operator==(const SettingsAboutLine&) const = default;
};

// The copilot model's two notes under its segments.
struct SettingsModelNote {
    QString hint;
    QString cost;
    bool operator==(const SettingsModelNote&) const = default;
};

// What the settings screen shows beyond the controls' own state: fixed texts, the about block, the copilot model's
// notes and the `claude` row. Pure functions.
namespace SettingsFigures {

inline constexpr qreal aboutKeyWidth = 64;

// Data source and role card.
QString roleLine();
QString scopeLine(ViewerRole role);

// Key and launch card.
QString keyPlaceholder();
QString keyNote();
// The line shown in red when the secret store would not take the key.
QString keySaveError(SecretStoreError error);
QString keyReadError(SecretStoreError error);
SettingsToggleText launchAtLogin();

// Notifications card: the four rules' rows, in the order of their fields.
QList<SettingsToggleText> notificationRows();

// Interface card.
SettingsToggleText reduceMotion();
SettingsToggleText menubarOnly();

// About card. The app line is the version and the build number, each "?" when empty; the agent line is the first
// agent status of the visible snapshot, whichever server it belongs to; the active line only when there is an
// active server.
QString appVersionText(const QString& shortVersion, const QString& buildNumber);
QString agentVersionText(const AppSnapshot& visible);
QList<SettingsAboutLine> aboutLines(const AppSnapshot& visible,
                                    const QList<ServerConfig>& servers,
                                    const std::optional<ServerConfig>& active,
                                    const QString& shortVersion,
                                    const QString& buildNumber);
QString aboutFooter();
QString themeNote();

// Copilot card. The stored "copilotModel" value is read as ODChatModels::fromStoredValue reads it.
SettingsModelNote modelNote(ODChatModel model);
SettingsModelNote modelNote(const QString& storedModel);
// The `claude` row: the path found, else "claude not found"; green when found, red otherwise.
QString cliText(const std::optional<QString>& binary);
QColor cliColor(const std::optional<QString>& binary);
QColor cliTextColor(const std::optional<QString>& binary);
QString cliNote();

} // namespace SettingsFigures

} // namespace kestrov
