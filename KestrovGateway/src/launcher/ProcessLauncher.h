#pragma once

#include "concurrent/WaitForResult.h"
#include "launcher/ProcessLaunchResult.h"
#include "launcher/ProcessLauncherError.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <expected>

namespace kestrov {

using ProcessLaunchOutcome = std::expected<ProcessLaunchResult, ProcessLauncherError>;

// The one way the gateway library runs a local program: an executable with an argument vector (no
// shell in between) and a time-out in seconds. A non-zero exit status is a result, not an error.
// Holders share one launcher (std::shared_ptr<const ProcessLauncher>); tests give them a fake.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;

    // Starts the child and answers once it has ended or been ended; the future always finishes.
    virtual QFuture<ProcessLaunchOutcome>
    runAsync(const QString& executable, const QStringList& arguments, double timeoutSeconds) const = 0;

    // The same, waiting for the answer: worker threads only, never the main thread.
    ProcessLaunchOutcome run(const QString& executable, const QStringList& arguments, double timeoutSeconds) const
    {
        return waitForResult(runAsync(executable, arguments, timeoutSeconds));
    }
};

} // namespace kestrov
