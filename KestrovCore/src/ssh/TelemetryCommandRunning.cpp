#include "ssh/TelemetryCommandRunning.h"

#include "concurrent/WaitForResult.h"

namespace kestrov {

QFuture<CommandOutput>
TelemetryCommandRunning::runAsync(const QString& command, const ServerConfig& server, double timeoutSeconds) const
{
    return runAsync(command, server, timeoutSeconds, std::nullopt, std::nullopt);
}

QFuture<CommandOutput> TelemetryCommandRunning::runAsync(const QString& command,
                                                         const ServerConfig& server,
                                                         double timeoutSeconds,
                                                         const std::optional<QString>& remoteInput) const
{
    return runAsync(command, server, timeoutSeconds, std::nullopt, remoteInput);
}

CommandOutput TelemetryCommandRunning::run(const QString& command,
                                           const ServerConfig& server,
                                           double timeoutSeconds,
                                           const std::optional<QString>& passwordOverride,
                                           const std::optional<QString>& remoteInput) const
{
    return waitForResult(runAsync(command, server, timeoutSeconds, passwordOverride, remoteInput));
}

CommandOutput
TelemetryCommandRunning::run(const QString& command, const ServerConfig& server, double timeoutSeconds) const
{
    return run(command, server, timeoutSeconds, std::nullopt, std::nullopt);
}

CommandOutput TelemetryCommandRunning::run(const QString& command,
                                           const ServerConfig& server,
                                           double timeoutSeconds,
                                           const std::optional<QString>& remoteInput) const
{
    return run(command, server, timeoutSeconds, std::nullopt, remoteInput);
}

} // namespace kestrov
