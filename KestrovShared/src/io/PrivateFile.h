#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <expected>

namespace kestrov {

// Whole-file writes of the user's private data (~/.kestrov and the like), and the folders they live in.
namespace PrivateFile {

// Read, write and enter for the owner, nothing for anyone else: the mode of every private folder (0700).
inline constexpr QFile::Permissions ownerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Creates the missing parent folders with mode 0700, then replaces the file atomically with `data`
// at mode 0600: a reader sees either the old or the new content, never a mixture. On any failure the
// old file is left as it was and the error says what went wrong.
std::expected<void, QString> writeAtomically(const QString& path, const QByteArray& data);

// Creates `path` and its missing parents with mode 0700; an existing folder keeps its mode.
std::expected<void, QString> makePrivateFolder(const QString& path);

// Gives the existing folder mode 0700, whatever it had; the error names the folder.
std::expected<void, QString> restrictToOwner(const QString& folder);

} // namespace PrivateFile

} // namespace kestrov
