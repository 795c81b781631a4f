#pragma once

#include "servers/ServerConfig.h"

#include <QString>
#include <QStringList>

namespace kestrov {

// The pieces that the argument lists of every ssh child (command runner, terminal, tunnel) build the
// same way from a server record.
namespace SSHArgumentParts {

// Appends "-o" and the option's value.
void appendOption(QStringList& arguments, const QString& option);

// "ConnectTimeout=" + the record's connect time-out, at least 1.
QString connectTimeout(const ServerConfig& server);

// "StrictHostKeyChecking=yes" for a strict record, else "StrictHostKeyChecking=accept-new".
QString hostKeyChecking(const ServerConfig& server);

// The sign-in methods ssh tries, in order, when a password may be asked for.
QString preferredAuthentications();

// "-i" and the key file (trimmed, home folder expanded), then "-J" and the jump host (trimmed), each
// only when the record has one that is not blank.
QStringList keyAndJumpHost(const ServerConfig& server);

// "-p", the port and the destination.
QStringList portAndDestination(const ServerConfig& server);

} // namespace SSHArgumentParts

} // namespace kestrov
