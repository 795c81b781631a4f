#pragma once

#include "slurm/SlurmJob.h"
#include "ssh/TelemetryCommandRunning.h"

#include <functional>

namespace kestrov {

// The runner of the pictures' own remote commands: every command is answered here, never sent to the demo lab's
// servers. Without an answer function squeue lists `demoQueue()` and every other command prints nothing.
class CaptureRunner final : public TelemetryCommandRunning {
public:
    using Answer = std::function<QFuture<CommandOutput>(const QString& command, const std::optional<QString>& input)>;

    explicit CaptureRunner(Answer answer = {});

    using TelemetryCommandRunning::run;
    using TelemetryCommandRunning::runAsync;

    QFuture<CommandOutput> runAsync(const QString& command,
                                    const ServerConfig& server,
                                    double timeoutSeconds,
                                    const std::optional<QString>& passwordOverride,
                                    const std::optional<QString>& remoteInput) const override;

    // A small queue of the demo lab's gpu partition: the pictures' account and two others.
    static QList<SlurmJob> demoQueue();
    // What squeue prints for `jobs` when the queue command reads `input` (its row token starts every row).
    static QString queueOutput(const std::optional<QString>& input, const QList<SlurmJob>& jobs);

private:
    Answer m_answer;
};

} // namespace kestrov
