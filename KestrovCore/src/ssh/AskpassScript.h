#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

#include <expected>

namespace kestrov {

// The one-shot script that ssh runs in place of asking for a password on a terminal (with
// SSH_ASKPASS_REQUIRE=force). It holds no password: it prints the child's environment variable
// KESTROV_SSH_PASSWORD, which only the ssh child's environment carries.
namespace AskpassScript {

// The variable the script prints.
inline constexpr char passwordVariable[] = "KESTROV_SSH_PASSWORD";

// "#!/bin/sh", a line break and the printf line: 47 bytes, no line break at the end.
QByteArray contents();

// Writes a new script named prefix + a new upper-case UUID + ".sh" in the private temporary folder,
// mode 0700, and answers with its path; the caller removes it.
std::expected<QString, QString> make(const QString& prefix);

// The environment of a background ssh child (a command or a tunnel) that signs in with `password`
// through the script at `scriptPath`: `base` with DISPLAY kept when it is set and "1" otherwise,
// SSH_ASKPASS the script, SSH_ASKPASS_REQUIRE=force and the password in KESTROV_SSH_PASSWORD.
QProcessEnvironment
childEnvironment(const QProcessEnvironment& base, const QString& scriptPath, const QString& password);

} // namespace AskpassScript

} // namespace kestrov
