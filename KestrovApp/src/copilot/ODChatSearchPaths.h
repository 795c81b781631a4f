#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kestrov {

// Where the copilot looks for the `claude` tool. A shell function or alias of that name is invisible to a
// spawned process, so only real files at these places count.
namespace ODChatCLI {

// In order: `home`'s ".local/bin/claude", "/opt/homebrew/bin/claude", "/usr/local/bin/claude", "/usr/bin/claude".
QStringList searchPaths(const QString& home);

// The first candidate that is a regular file the user may execute (a link counts as what it points to); none
// when no candidate is. Asks the file system afresh on every call.
std::optional<QString> firstExecutable(const QStringList& candidates);

// The search paths of `home`, in order, at which a file exists that the user may not execute (judged by
// its mode bits, so that the answer is the same for root): what the missing-tool message names.
QStringList nonExecutableCandidates(const QString& home);

} // namespace ODChatCLI

} // namespace kestrov
