#pragma once

#include "collection/CollectionContext.h"
#include "secrets/KeychainPasswordStore.h"
#include "servers/ServerConfig.h"
#include "ssh/TelemetryCommandRunning.h"

#include <QFuture>
#include <QString>

#include <optional>

namespace kestrov {

// How the collection runs its shell scripts on a server: every script of a pass (the bundle, and the
// scripts of log discovery, network, SSH access, retention and process signals) goes through
// runTelemetryCommand, so all of them run the same way.

// The seconds a remote step may take: the server's connect time-out + `extraSeconds`, at least
// `floorSeconds` (the bundle: + 8, at least 12).
double remoteTimeoutSeconds(const ServerConfig& server, double extraSeconds, double floorSeconds);

// The command line that runs `script` in a login shell: "bash -lc <script quoted>", and with sudo
// enabled "sudo -S -p '' <root's time limit> bash -lc ..." when a sudo password goes to its standard
// input, else "sudo -n -p '' ...", which fails at once where sudo would ask for a password. Root's
// time limit (RemoteTimeLimit::rootWords) ends what root runs after `timeoutSeconds`, as the runner's
// limit ends what the account runs.
QString telemetryCommandLine(const QString& script, bool sudoEnabled, bool hasSudoPassword, double timeoutSeconds);

// The sudo password of a server, first match wins: the sudo password saved in `passwords`, as saved;
// its own sudo password, trimmed, when not blank (hand-written files keep it there);
// none when it does not use its SSH password for sudo; the SSH password saved in `passwords`, as
// saved (a read error counts as none saved); the record's SSH password, trimmed, when not blank.
// Finishes with a value on the store's thread, or at once when the store is not asked.
QFuture<std::optional<QString>> telemetrySudoPassword(const KeychainPasswordStore& passwords,
                                                      const ServerConfig& server);

// Runs `script` on the server through the context's runner as telemetryCommandLine says, with
// `scriptInput` (when not empty) as its standard input; with a sudo password, that password and one
// line feed come first, for sudo to read. The runner's
// answer is passed on unchanged. Never blocks the caller. The future finishes on the runner's thread,
// which drives every ssh child of the process: parse its output in a continuation launched with
// QtFuture::Launch::Async, never in a synchronous one.
QFuture<CommandOutput> runTelemetryCommand(const CollectionContext& context,
                                           const QString& script,
                                           const ServerConfig& server,
                                           double timeoutSeconds,
                                           const QString& scriptInput = QString());

} // namespace kestrov
