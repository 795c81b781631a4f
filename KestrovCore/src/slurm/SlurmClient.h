#pragma once

#include "servers/ServerConfig.h"
#include "slurm/SlurmJob.h"
#include "slurm/SlurmJobError.h"
#include "slurm/SlurmSubmitError.h"
#include "ssh/TelemetryCommandRunning.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringView>

#include <expected>
#include <memory>
#include <optional>

namespace kestrov {

// Submits jobs to the partition "gpu", lists the queue, cancels jobs and reads job logs, as shell
// command lines run on a server over SSH. Every value goes into a line single-quoted; a working
// directory, output path or script path that starts with "~" or "~/" starts with "$HOME" instead,
// so that the remote shell puts the account's home there. Every command ends its options with "--"
// before a job id or path, and only ids in SLURM's own form are sent at all: a queue row that
// another account's job name forged must not turn into an option.
//
// The client keeps nothing but its runner: each operation runs one command line on the given server
// (time-out: the connect time-out + 4 s, at least 8 s), does not retry, and passes the runner's
// errors on unchanged. Its futures always finish with a value, on the runner's thread; continue
// them with .then(context, ...).
class SlurmClient {
public:
    using SubmitResult = std::expected<QString, SlurmSubmitError>;
    using QueueResult = std::expected<QList<SlurmJob>, RunnerError>;
    using CancelResult = std::expected<void, SlurmJobError>;
    using StdoutPathResult = std::expected<std::optional<QString>, SlurmJobError>;
    using TailResult = std::expected<QString, RunnerError>;

    explicit SlurmClient(std::shared_ptr<const TelemetryCommandRunning> runner);

    // The new job's id.
    QFuture<SubmitResult> submit(const QString& name,
                                 const QString& command,
                                 const QString& workingDir,
                                 qint64 gpus,
                                 qint64 timeHours,
                                 const ServerConfig& server) const;
    QFuture<SubmitResult> submitScript(const QString& name,
                                       const QString& scriptPath,
                                       const QString& workingDir,
                                       qint64 gpus,
                                       qint64 timeHours,
                                       const ServerConfig& server) const;
    // The jobs in squeue's order; lines that are no job are skipped.
    QFuture<QueueResult> queue(const ServerConfig& server) const;
    // A job id that is not in SLURM's form fails with SlurmJobIDError and runs nothing.
    QFuture<CancelResult> cancel(const QString& jobID, const ServerConfig& server) const;
    // The job's standard-output file; none when it has none or it is /dev/null.
    QFuture<StdoutPathResult> stdoutPath(const QString& jobID, const ServerConfig& server) const;
    // The last lines of the file, as tail printed them.
    QFuture<TailResult> tailLog(const QString& path, qint64 lines, const ServerConfig& server) const;

    // Seconds every operation waits for its command: the connect time-out + 4, at least 8.
    static double timeoutSeconds(const ServerConfig& server);

    static QString submitCommand(
        const QString& name, const QString& command, const QString& workingDir, qint64 gpus, qint64 timeHours);
    static QString submitScriptCommand(
        const QString& name, const QString& scriptPath, const QString& workingDir, qint64 gpus, qint64 timeHours);
    static QString cancelCommand(const QString& jobID);
    // Every row starts with `rowToken` (hex digits), a fresh RandomToken of each queue() call.
    static QString queueCommand(const QString& rowToken);
    static QString jobShowCommand(const QString& jobID);
    static QString tailLogCommand(const QString& path, qint64 lines);

    // The job's standard-output file from `scontrol show job`: the rest of the line after the first
    // "StdOut=" that starts a word; none when there is none or it is empty or "/dev/null".
    static std::optional<QString> parseStdoutPath(QStringView jobDetails);

    // The job id that sbatch's output names ("Submitted batch job 42"); none when it names none.
    static std::optional<QString> parseJobID(QStringView submitOutput);

private:
    QFuture<CommandOutput> run(const QString& command, const ServerConfig& server) const;

    std::shared_ptr<const TelemetryCommandRunning> m_runner;
};

} // namespace kestrov
