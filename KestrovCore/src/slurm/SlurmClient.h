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
    using FindResult = std::expected<std::optional<QString>, RunnerError>;
    using PartitionGPUsResult = std::expected<std::optional<qint64>, RunnerError>;

    // The partition every submission goes to and whose size partitionGPUs asks.
    static constexpr QStringView partition = u"gpu";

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
    // The same, the job carrying `tag` (newSubmissionTag()) as its comment, by which findSubmission finds it
    // when the submission's answer never came.
    QFuture<SubmitResult> submit(const QString& name,
                                 const QString& command,
                                 const QString& workingDir,
                                 qint64 gpus,
                                 qint64 timeHours,
                                 const ServerConfig& server,
                                 const QString& tag) const;
    QFuture<SubmitResult> submitScript(const QString& name,
                                       const QString& scriptPath,
                                       const QString& workingDir,
                                       qint64 gpus,
                                       qint64 timeHours,
                                       const ServerConfig& server,
                                       const QString& tag) const;
    // The id of the account's own queued job whose comment is `tag`; none when no such job is queued (it was
    // never queued, or has ended already).
    QFuture<FindResult> findSubmission(const QString& tag, const ServerConfig& server) const;
    // The jobs in squeue's order; lines that are no job are skipped.
    QFuture<QueueResult> queue(const ServerConfig& server) const;
    // A job id that is not in SLURM's form fails with SlurmJobIDError and runs nothing.
    QFuture<CancelResult> cancel(const QString& jobID, const ServerConfig& server) const;
    // The job's standard-output file; none when it has none or it is /dev/null.
    QFuture<StdoutPathResult> stdoutPath(const QString& jobID, const ServerConfig& server) const;
    // How many GPUs the nodes of the partition "gpu" hold, as SLURM reports them; none when it reports none
    // (no such partition, or nodes without GPU resources).
    QFuture<PartitionGPUsResult> partitionGPUs(const ServerConfig& server) const;
    // The last lines of the file's last tailLogBytes bytes, as tail printed them. Fails without reading
    // anything when the path is a link, or leads to anything but a regular file of the account's own.
    QFuture<TailResult> tailLog(const QString& path, qint64 lines, const ServerConfig& server) const;

    static constexpr qint64 tailLogBytes = 256 * 1024;

    // Seconds every operation waits for its command: the connect time-out + 4, at least 8.
    static double timeoutSeconds(const ServerConfig& server);
    // Seconds a submission waits: 60 more. sbatch waits for a busy controller well past the others' limit, and a
    // submission that timed out may have queued its job all the same.
    static double submitTimeoutSeconds(const ServerConfig& server);
    // A tag no other submission carries: "kestrov-" and a fresh RandomToken.
    static QString newSubmissionTag();

    // With a non-empty `tag`, the job carries it as its comment (--comment).
    static QString submitCommand(const QString& name,
                                 const QString& command,
                                 const QString& workingDir,
                                 qint64 gpus,
                                 qint64 timeHours,
                                 const QString& tag = {});
    static QString submitScriptCommand(const QString& name,
                                       const QString& scriptPath,
                                       const QString& workingDir,
                                       qint64 gpus,
                                       qint64 timeHours,
                                       const QString& tag = {});
    // Lists the account's own jobs as "<id>|<comment>" lines.
    static QString findSubmissionCommand();
    // The id on the first line of findSubmissionCommand()'s output whose comment is exactly `tag`.
    static std::optional<QString> parseSubmission(QStringView listing, QStringView tag);
    static QString cancelCommand(const QString& jobID);
    // Every row starts with the row token (hex digits, a fresh RandomToken of each queue() call) that
    // the command reads on its standard input: queueInput(rowToken).
    static QString queueCommand();
    static QString queueInput(const QString& rowToken);
    static QString partitionGPUsCommand();
    static QString jobShowCommand(const QString& jobID);
    static QString tailLogCommand(const QString& path, qint64 lines);

    // The job's standard-output file from `scontrol show job`: the rest of the line after the first
    // "StdOut=" that starts a word; none when there is none or it is empty or "/dev/null".
    static std::optional<QString> parseStdoutPath(QStringView jobDetails);

    // The GPUs of partitionGPUsCommand's output: per line, the node count times the GPUs of each; none when the
    // sum is 0 or does not fit.
    static std::optional<qint64> parsePartitionGPUs(QStringView output);

    // The job id that sbatch's output names ("Submitted batch job 42"); none when it names none.
    static std::optional<QString> parseJobID(QStringView submitOutput);

private:
    QFuture<CommandOutput> run(const QString& command, const ServerConfig& server) const;

    std::shared_ptr<const TelemetryCommandRunning> m_runner;
};

} // namespace kestrov
