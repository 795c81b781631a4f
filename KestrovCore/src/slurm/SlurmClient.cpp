#include "slurm/SlurmClient.h"

#include "concurrent/Chain.h"
#include "concurrent/ReadyFuture.h"
#include "slurm/SlurmLimits.h"
#include "slurm/SlurmQueueParser.h"
#include "slurm/SlurmText.h"
#include "text/RandomToken.h"
#include "text/ShellQuote.h"
#include "text/TextRules.h"

#include <algorithm>

namespace kestrov {

namespace {

QString q(QStringView value)
{
    return ShellQuote::quoted(value);
}

// The options both submissions share, up to and including the output file.
QString submitOptions(const QString& name, const QString& workingDir, qint64 gpus, qint64 timeHours)
{
    const qint64 g = std::clamp<qint64>(gpus, 1, SlurmLimits::maxGPUs);
    const qint64 h = std::clamp<qint64>(timeHours, 1, SlurmLimits::maxTimeHours);
    return QStringLiteral("sbatch --partition=gpu --gres=gpu:") + QString::number(g) + QStringLiteral(" --time=")
        + QString::number(h) + QStringLiteral(":00:00") + QStringLiteral(" --job-name=") + q(name)
        + QStringLiteral(" --chdir=") + ShellQuote::quotedPath(workingDir) + QStringLiteral(" --output=")
        + ShellQuote::quotedPath(workingDir) + u'/' + q(name) + QStringLiteral("-%j.out");
}

// The runner's answer read by `read`, or its error unchanged.
template <typename Result, typename Read>
QFuture<Result> readAnswer(QFuture<CommandOutput> answer, Read read)
{
    return chain(answer).then(QtFuture::Launch::Sync, [read](const CommandOutput& output) -> Result {
        if (!output)
            return std::unexpected(output.error());
        return read(*output);
    });
}

// A refused job id as an answer, when `jobID` is not in SLURM's form.
template <typename Result>
std::optional<QFuture<Result>> refusedJobID(const QString& jobID)
{
    if (SlurmText::isJobID(jobID))
        return std::nullopt;
    return readyFuture(Result(std::unexpected(SlurmJobIDError{jobID})));
}

SlurmClient::SubmitResult jobIDOf(const QString& output)
{
    if (auto id = SlurmClient::parseJobID(output))
        return std::move(*id);
    return std::unexpected(SlurmSubmitError(SlurmClientError::submitFailed(TextRules::trimmed(output).toString())));
}

} // namespace

SlurmClient::SlurmClient(std::shared_ptr<const TelemetryCommandRunning> runner)
    : m_runner(std::move(runner))
{
}

double SlurmClient::timeoutSeconds(const ServerConfig& server)
{
    // In floating point: a connect time-out near the integer limit must not wrap around.
    return std::max(static_cast<double>(server.connectTimeoutSeconds) + 4.0, 8.0);
}

QFuture<CommandOutput> SlurmClient::run(const QString& command, const ServerConfig& server) const
{
    return m_runner->runAsync(command, server, timeoutSeconds(server));
}

QFuture<SlurmClient::SubmitResult> SlurmClient::submit(const QString& name,
                                                       const QString& command,
                                                       const QString& workingDir,
                                                       qint64 gpus,
                                                       qint64 timeHours,
                                                       const ServerConfig& server) const
{
    return readAnswer<SubmitResult>(run(submitCommand(name, command, workingDir, gpus, timeHours), server), jobIDOf);
}

QFuture<SlurmClient::SubmitResult> SlurmClient::submitScript(const QString& name,
                                                             const QString& scriptPath,
                                                             const QString& workingDir,
                                                             qint64 gpus,
                                                             qint64 timeHours,
                                                             const ServerConfig& server) const
{
    return readAnswer<SubmitResult>(run(submitScriptCommand(name, scriptPath, workingDir, gpus, timeHours), server),
                                    jobIDOf);
}

QFuture<SlurmClient::QueueResult> SlurmClient::queue(const ServerConfig& server) const
{
    const QString rowToken = RandomToken::make();
    return readAnswer<QueueResult>(run(queueCommand(rowToken), server), [rowToken](const QString& output) {
        return SlurmQueueParser::parse(output, rowToken);
    });
}

QFuture<SlurmClient::CancelResult> SlurmClient::cancel(const QString& jobID, const ServerConfig& server) const
{
    if (auto refused = refusedJobID<CancelResult>(jobID))
        return *refused;
    return readAnswer<CancelResult>(run(cancelCommand(jobID), server), [](const QString&) { return CancelResult(); });
}

QFuture<SlurmClient::StdoutPathResult> SlurmClient::stdoutPath(const QString& jobID, const ServerConfig& server) const
{
    if (auto refused = refusedJobID<StdoutPathResult>(jobID))
        return *refused;
    return readAnswer<StdoutPathResult>(run(jobShowCommand(jobID), server),
                                        [](const QString& output) { return parseStdoutPath(output); });
}

QFuture<SlurmClient::TailResult>
SlurmClient::tailLog(const QString& path, qint64 lines, const ServerConfig& server) const
{
    return run(tailLogCommand(path, lines), server);
}

QString SlurmClient::submitCommand(
    const QString& name, const QString& command, const QString& workingDir, qint64 gpus, qint64 timeHours)
{
    return submitOptions(name, workingDir, gpus, timeHours) + QStringLiteral(" --wrap=") + q(command);
}

QString SlurmClient::submitScriptCommand(
    const QString& name, const QString& scriptPath, const QString& workingDir, qint64 gpus, qint64 timeHours)
{
    return submitOptions(name, workingDir, gpus, timeHours) + QStringLiteral(" -- ")
        + ShellQuote::quotedPath(scriptPath);
}

QString SlurmClient::cancelCommand(const QString& jobID)
{
    return QStringLiteral("scancel -- ") + q(jobID);
}

QString SlurmClient::queueCommand(const QString& rowToken)
{
    // The name last: it may hold "|", and nothing after it can be shifted. The token starts every
    // row, so a line that a name's line break starts is never read as one; it is hex, safe in quotes.
    return QStringLiteral("squeue --noheader -o '") + rowToken + QStringLiteral("%i|%u|%T|%b|%N|%M|%L|%j'");
}

QString SlurmClient::jobShowCommand(const QString& jobID)
{
    return QStringLiteral("scontrol show job -- ") + q(jobID);
}

QString SlurmClient::tailLogCommand(const QString& path, qint64 lines)
{
    return QStringLiteral("tail -n ") + QString::number(std::clamp<qint64>(lines, 1, 2000)) + QStringLiteral(" -- ")
        + q(path);
}

std::optional<QString> SlurmClient::parseStdoutPath(QStringView jobDetails)
{
    static constexpr QStringView key = u"StdOut=";
    qsizetype at = jobDetails.indexOf(key);
    while (at > 0 && !jobDetails[at - 1].isSpace())
        at = jobDetails.indexOf(key, at + 1);
    if (at < 0)
        return std::nullopt;
    // scontrol prints the path to the end of its line, blanks and all.
    const qsizetype start = at + key.size();
    qsizetype end = start;
    while (end < jobDetails.size() && !TextRules::isLineBreak(jobDetails[end]))
        ++end;
    const QStringView path = TextRules::trimmed(jobDetails.sliced(start, end - start));
    if (path.isEmpty() || path == u"/dev/null")
        return std::nullopt;
    return path.toString();
}

std::optional<QString> SlurmClient::parseJobID(QStringView submitOutput)
{
    static constexpr QStringView phrase = u"Submitted batch job ";
    const qsizetype at = submitOutput.indexOf(phrase);
    if (at < 0)
        return std::nullopt;
    const QStringView id = SlurmText::leadingNumberRun(submitOutput.sliced(at + phrase.size()));
    if (id.isEmpty())
        return std::nullopt;
    return id.toString();
}

} // namespace kestrov
