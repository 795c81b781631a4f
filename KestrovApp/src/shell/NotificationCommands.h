#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace kestrov {

// The commands a lab notification's copy actions put on the clipboard, from the notification's userInfo
// ("serverName", "processPID"). The user pastes them into a shell, so a server name that a shell would read as
// more than one plain word goes in single quotes (a plain name keeps its exact text: ssh gpu1 'ps -fp 42'), and
// one that ssh would read as an option comes after "--".
namespace NotificationCommands {

// "ssh <server>"; none without a server name.
std::optional<QString> ssh(const QVariantMap& userInfo);
// "ssh <server> 'ps -fp <pid>'"; none without a server name or a process id.
std::optional<QString> processCheck(const QVariantMap& userInfo);

} // namespace NotificationCommands

} // namespace kestrov
