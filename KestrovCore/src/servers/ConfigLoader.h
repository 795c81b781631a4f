#pragma once

#include "servers/ServerConfig.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <expected>

namespace kestrov {

// The server list file: a JSON array of ServerConfig objects, pretty-printed with sorted keys,
// written whole and atomically into a private folder (0700) as a private file (0600). The functions
// keep no state and take no lock; two concurrent writers can each read the old list, and the later
// write wins. Errors are the file system's and the JSON reader's, as a readable text.
namespace ConfigLoader {

// "~/.kestrov/servers.json", where "~" is the home folder ($HOME).
QString defaultURL();

// The list in the file; a missing file is the empty list (and nothing is created). An unreadable
// file, anything but a regular file (a pipe or a link to a device fails at once), a file over 8 MB,
// text that is not a JSON array, or one entry that is not a valid server fails the whole read.
std::expected<QList<ServerConfig>, QString> load(const QString& path);

// Writes the list. A file that exists but does not load is never replaced: the save fails, the file
// stays as it is and the error says why.
std::expected<void, QString> save(const QList<ServerConfig>& servers, const QString& path);

// Replaces the first entry with the same id in place, or appends the server; returns the list saved.
std::expected<QList<ServerConfig>, QString> upsert(const ServerConfig& server, const QString& path);

// Drops every entry with this id and saves, even when none matched; returns the list saved.
std::expected<QList<ServerConfig>, QString> remove(const QUuid& id, const QString& path);

// Writes a one-server example list for a first start, unless a file already exists there.
std::expected<void, QString> writeExampleIfMissing(const QString& path);

} // namespace ConfigLoader

} // namespace kestrov
