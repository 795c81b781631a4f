#pragma once

#include "servers/ServerConfig.h"

#include <QString>

#include <optional>

namespace kestrov {

// Checks of what goes into an ssh argument list from outside the code: a server list handed out by
// someone else must not turn into ssh options or local shell commands.
namespace SSHArgumentCheck {

// Why ssh must not be given this server, or none when it may. Refused: a host or (trimmed) user that
// begins with "-" (ssh would read it as an option) or holds white space or a control character, and a
// (trimmed) jump host that does the same or holds a shell metacharacter, since ssh builds a command
// line for the local shell from it.
std::optional<QString> serverProblem(const ServerConfig& server);

// The longest socket path ssh makes for "ControlPath=<folder>/%C": %C becomes 40 hexadecimal digits,
// and a master first listens on that path + "." + 16 random characters before renaming it. In bytes.
qsizetype controlSocketPathLength(const QString& folder);

// The longest path a Unix socket may have on this system, in bytes.
qsizetype socketPathLimit();

// Why control sockets in `folder` cannot work, or none when they fit the limit.
std::optional<QString> controlPathProblem(const QString& folder);

} // namespace SSHArgumentCheck

} // namespace kestrov
