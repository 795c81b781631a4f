#pragma once

#include <QFile>
#include <QString>

#include <expected>

namespace kestrov {

// Where the files of ssh children (output files, askpass scripts) live while a child runs: a folder
// only the user can enter, so that no other account on the machine can read a command's output or
// slip in a file of its own. It is "$XDG_RUNTIME_DIR/kestrov" when the session has a runtime folder,
// else a folder made once per process in the system's temporary folder and removed when the process
// ends. Either way it has mode 0700 and belongs to the user; both are checked on every use.
namespace PrivateTempFolder {

// The folder's path, made when missing; the error says what is wrong with it.
std::expected<QString, QString> path();

// Creates the empty file `name` in the folder with the given permissions; fails when a file of that
// name exists already (never opens someone else's file). Answers with the file's full path.
std::expected<QString, QString> createFile(const QString& name, QFile::Permissions permissions);

// Creates the file as createFile does and writes `contents` to it; on failure nothing is left.
std::expected<QString, QString>
writeFile(const QString& name, const QByteArray& contents, QFile::Permissions permissions);

// prefix + a new UUID in upper-case text + suffix: a file name no other call picks.
QString uniqueName(const QString& prefix, const QString& suffix);

// The first `maxBytes` bytes an ssh child wrote to the file, as text: a bad UTF-8 sequence becomes
// U+FFFD, so that one cut character does not cost the whole output; a file that cannot be read gives
// the empty text.
QString readText(const QString& path, qint64 maxBytes);

} // namespace PrivateTempFolder

} // namespace kestrov
