#include "collection/TelemetryCommand.h"

#include "concurrent/Chain.h"
#include "concurrent/ReadyFuture.h"
#include "ssh/RemoteTimeLimit.h"
#include "text/ShellQuote.h"
#include "text/TextRules.h"

#include <algorithm>

namespace kestrov {

double remoteTimeoutSeconds(const ServerConfig& server, double extraSeconds, double floorSeconds)
{
    // In floating point: a connect time-out near the integer limit must not wrap around.
    return std::max(static_cast<double>(server.connectTimeoutSeconds) + extraSeconds, floorSeconds);
}

QString telemetryCommandLine(const QString& script, bool sudoEnabled, bool hasSudoPassword, double timeoutSeconds)
{
    const QString shell = QStringLiteral("bash -lc ") + ShellQuote::quoted(script);
    if (!sudoEnabled)
        return shell;
    return QStringLiteral("sudo ") + (hasSudoPassword ? QStringLiteral("-S") : QStringLiteral("-n"))
        + QStringLiteral(" -p '' ") + RemoteTimeLimit::rootWords(timeoutSeconds) + u' ' + shell;
}

QFuture<std::optional<QString>> telemetrySudoPassword(const KeychainPasswordStore& passwords,
                                                      const ServerConfig& server)
{
    return chain(passwords.passwordAsync(server, KeychainPasswordStore::Item::sudo))
        .then(QtFuture::Launch::Sync,
              [passwords, server](const PasswordRead& savedSudo) -> QFuture<std::optional<QString>> {
                  if (savedSudo && *savedSudo)
                      return readyFuture(std::optional<QString>(**savedSudo));
                  if (auto own = TextRules::trimmedOrAbsent(server.sudoPassword))
                      return readyFuture(std::move(own));
                  if (!server.sudoUsesSSHPassword)
                      return readyFuture(std::optional<QString>());
                  return chain(passwords.passwordAsync(server))
                      .then(QtFuture::Launch::Sync,
                            [record = server.password](const PasswordRead& saved) -> std::optional<QString> {
                                if (saved && *saved)
                                    return **saved;
                                return TextRules::trimmedOrAbsent(record);
                            });
              })
        .unwrap();
}

QFuture<CommandOutput> runTelemetryCommand(const CollectionContext& context,
                                           const QString& script,
                                           const ServerConfig& server,
                                           double timeoutSeconds,
                                           const QString& scriptInput)
{
    const std::optional<QString> ownInput = scriptInput.isEmpty() ? std::nullopt : std::optional<QString>(scriptInput);
    if (!server.sudoEnabled)
        return context.runner->runAsync(telemetryCommandLine(script, false, false, timeoutSeconds), server,
                                        timeoutSeconds, ownInput);
    return chain(telemetrySudoPassword(context.passwords, server))
        .then(QtFuture::Launch::Sync,
              [runner = context.runner, script, server, timeoutSeconds,
               ownInput](const std::optional<QString>& password) {
                  std::optional<QString> input = ownInput;
                  if (password)
                      input = *password + u'\n' + ownInput.value_or(QString());
                  return runner->runAsync(telemetryCommandLine(script, true, password.has_value(), timeoutSeconds),
                                          server, timeoutSeconds, input);
              })
        .unwrap();
}

} // namespace kestrov
