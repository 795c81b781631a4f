#pragma once

#include <QByteArray>
#include <QString>

#include <expected>

namespace kestrov {

// Whole-file writes of the user's private data (~/.kestrov and the like).
namespace PrivateFile {

// Creates the missing parent folders with mode 0700, then replaces the file atomically with `data`
// at mode 0600: a reader sees either the old or the new content, never a mixture. On any failure the
// old file is left as it was and the error says what went wrong.
std::expected<void, QString> writeAtomically(const QString& path, const QByteArray& data);

// Creates `path` and its missing parents with mode 0700; an existing folder keeps its mode.
std::expected<void, QString> makePrivateFolder(const QString& path);

} // namespace PrivateFile

} // namespace kestrov
