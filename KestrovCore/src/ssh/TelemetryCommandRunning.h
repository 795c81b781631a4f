#pragma once

#include "servers/ServerConfig.h"
#include "ssh/RunnerError.h"

#include <QFuture>
#include <QString>

#include <expected>
#include <optional>

namespace kestrov {

// A remote command's standard output, or why there is none.
using CommandOutput = std::expected<QString, RunnerError>;

// Runs one shell command line on a server and answers with its standard output. The collector and
// the SLURM client hold this seam, so another implementation can take the runner's place.
//
// runAsync returns at once; its future always finishes with a value (never cancelled), on a thread
// of the implementation's choosing, so continue it with .then(context, ...). run waits for that
// value and is for worker threads only, never the main thread.
//
// An implementation overrides the five-argument runAsync and brings the shorter forms into view
// with `using TelemetryCommandRunning::runAsync;` (and run), since its override hides them.
class TelemetryCommandRunning {
public:
    virtual ~TelemetryCommandRunning() = default;

    // The password override is what a server editor passes for its connection test (the password
    // typed, not saved yet); remote input is text the command reads on its standard input.
    virtual QFuture<CommandOutput> runAsync(const QString& command,
                                            const ServerConfig& server,
                                            double timeoutSeconds,
                                            const std::optional<QString>& passwordOverride,
                                            const std::optional<QString>& remoteInput) const = 0;

    QFuture<CommandOutput> runAsync(const QString& command, const ServerConfig& server, double timeoutSeconds) const;
    QFuture<CommandOutput> runAsync(const QString& command,
                                    const ServerConfig& server,
                                    double timeoutSeconds,
                                    const std::optional<QString>& remoteInput) const;

    CommandOutput run(const QString& command,
                      const ServerConfig& server,
                      double timeoutSeconds,
                      const std::optional<QString>& passwordOverride,
                      const std::optional<QString>& remoteInput) const;
    CommandOutput run(const QString& command, const ServerConfig& server, double timeoutSeconds) const;
    CommandOutput run(const QString& command,
                      const ServerConfig& server,
                      double timeoutSeconds,
                      const std::optional<QString>& remoteInput) const;
};

} // namespace kestrov
