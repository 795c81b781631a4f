#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// Submits jobs to the partition "gpu", lists the queue, cancels jobs and reads job logs, as shell
// command lines run on a server over SSH. Every value goes into a line single-quoted; a working
// directory, output path or script path that starts with "~" or "~/" starts with "$HOME" instead,
// so that the remote shell puts the account's home there.
class SlurmClient {
public:
    static QString submitCommand(
        const QString& name, const QString& command, const QString& workingDir, qint64 gpus, qint64 timeHours);
    static QString submitScriptCommand(
        const QString& name, const QString& scriptPath, const QString& workingDir, qint64 gpus, qint64 timeHours);
    static QString cancelCommand(const QString& jobID);
    static QString queueCommand();
    static QString jobShowCommand(const QString& jobID);
    static QString tailLogCommand(const QString& path, qint64 lines);

    // The job's standard-output file from `scontrol show job`: the rest of the line after the first
    // "StdOut=" that starts a word; none when there is none or it is empty or "/dev/null".
    static std::optional<QString> parseStdoutPath(QStringView jobDetails);

    // The job id that sbatch's output names ("Submitted batch job 42"); none when it names none.
    static std::optional<QString> parseJobID(QStringView submitOutput);
};

} // namespace kestrov
