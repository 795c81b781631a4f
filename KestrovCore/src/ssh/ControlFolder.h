#pragma once

#include <QString>

#include <expected>

namespace kestrov {

// The folder that holds an ssh client's control sockets (the runner's ~/.kestrov/ssh-control, the
// terminal's ~/.kestrov/ssh-term).
namespace ControlFolder {

// "~/.kestrov/" + name with the home folder expanded here, so ssh never sees a tilde.
QString inKestrovFolder(const QString& name);

// Creates the folder and its missing parents, then restricts it to its owner (0700), also when it
// existed with a wider mode. The error says what failed.
std::expected<void, QString> prepare(const QString& folder);

} // namespace ControlFolder

} // namespace kestrov
