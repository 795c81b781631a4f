#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

#include <expected>

namespace kestrov {

// The one-shot script that ssh runs in place of asking for a password on a terminal (with
// SSH_ASKPASS_REQUIRE=force). It holds no password: it prints the child's environment variable
// KESTROV_SSH_PASSWORD, which only the ssh child's environment carries.
//
// Every ssh below the child inherits that environment, the ssh that a jump host (ProxyJump) starts
// among them, and ssh asks the script for every answer it needs. So the script answers only a
// password prompt, and only of the ssh the program started itself: the one whose parent is the
// program (KESTROV_SSH_PARENT). A jump host's ssh, whose parent is that ssh, and any other question
// (a host key to confirm, a key's passphrase) get no answer and no password.
namespace AskpassScript {

// The variable the script prints.
inline constexpr char passwordVariable[] = "KESTROV_SSH_PASSWORD";
// The process id of the program that starts the ssh child, in decimal.
inline constexpr char parentVariable[] = "KESTROV_SSH_PARENT";

// "#!/bin/sh", the prompt test, the parent test and the printf line.
QByteArray contents();

// This process's id as the parent variable's value.
QString parentValue();

// Writes a new script named prefix + a new upper-case UUID + ".sh" in the private temporary folder,
// mode 0700, and answers with its path; the caller removes it.
std::expected<QString, QString> make(const QString& prefix);

// The environment of a background ssh child (a command or a tunnel) that signs in with `password`
// through the script at `scriptPath`: `base` with DISPLAY kept when it is set and "1" otherwise,
// SSH_ASKPASS the script, SSH_ASKPASS_REQUIRE=force, the password in KESTROV_SSH_PASSWORD and this
// process's id in KESTROV_SSH_PARENT.
QProcessEnvironment
childEnvironment(const QProcessEnvironment& base, const QString& scriptPath, const QString& password);

} // namespace AskpassScript

} // namespace kestrov
