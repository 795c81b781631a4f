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
#include <limits>

namespace kestrov {

namespace {

QString q(QStringView value)
{
    return ShellQuote::quoted(value);
}

// The options both submissions share, up to and including the output file.
QString submitOptions(const QString& name, const QString& workingDir, qint64 gpus, qint64 timeHours, const QString& tag)
{
    const qint64 g = std::clamp<qint64>(gpus, 1, SlurmLimits::maxGPUs);
    const qint64 h = std::clamp<qint64>(timeHours, 1, SlurmLimits::maxTimeHours);
    return QStringLiteral("sbatch --partition=") + SlurmClient::partition.toString() + QStringLiteral(" --gres=gpu:")
        + QString::number(g) + QStringLiteral(" --time=") + QString::number(h) + QStringLiteral(":00:00")
        + QStringLiteral(" --job-name=") + q(name) + QStringLiteral(" --chdir=") + ShellQuote::quotedPath(workingDir)
        + QStringLiteral(" --output=") + ShellQuote::quotedPath(workingDir) + u'/' + q(name) + QStringLiteral("-%j.out")
        + (tag.isEmpty() ? QString() : QStringLiteral(" --comment=") + q(tag));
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
    return submit(name, command, workingDir, gpus, timeHours, server, QString());
}

QFuture<SlurmClient::SubmitResult> SlurmClient::submitScript(const QString& name,
                                                             const QString& scriptPath,
                                                             const QString& workingDir,
                                                             qint64 gpus,
                                                             qint64 timeHours,
                                                             const ServerConfig& server) const
{
    return submitScript(name, scriptPath, workingDir, gpus, timeHours, server, QString());
}

QFuture<SlurmClient::SubmitResult> SlurmClient::submit(const QString& name,
                                                       const QString& command,
                                                       const QString& workingDir,
                                                       qint64 gpus,
                                                       qint64 timeHours,
                                                       const ServerConfig& server,
                                                       const QString& tag) const
{
    return readAnswer<SubmitResult>(m_runner->runAsync(submitCommand(name, command, workingDir, gpus, timeHours, tag),
                                                       server, submitTimeoutSeconds(server)),
                                    jobIDOf);
}

QFuture<SlurmClient::SubmitResult> SlurmClient::submitScript(const QString& name,
                                                             const QString& scriptPath,
                                                             const QString& workingDir,
                                                             qint64 gpus,
                                                             qint64 timeHours,
                                                             const ServerConfig& server,
                                                             const QString& tag) const
{
    return readAnswer<SubmitResult>(
        m_runner->runAsync(submitScriptCommand(name, scriptPath, workingDir, gpus, timeHours, tag), server,
                           submitTimeoutSeconds(server)),
        jobIDOf);
}

QFuture<SlurmClient::FindResult> SlurmClient::findSubmission(const QString& tag, const ServerConfig& server) const
{
    return readAnswer<FindResult>(run(findSubmissionCommand(), server),
                                  [tag](const QString& output) { return FindResult(parseSubmission(output, tag)); });
}

QFuture<SlurmClient::QueueResult> SlurmClient::queue(const ServerConfig& server) const
{
    // The token reaches squeue on the command's standard input, never in its text: every account on the
    // server reads command lines in the process list, and one that knows the token can forge rows.
    const QString rowToken = RandomToken::make();
    return readAnswer<QueueResult>(
        m_runner->runAsync(queueCommand(), server, timeoutSeconds(server), queueInput(rowToken)),
        [rowToken](const QString& output) { return SlurmQueueParser::parse(output, rowToken); });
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

QFuture<SlurmClient::PartitionGPUsResult> SlurmClient::partitionGPUs(const ServerConfig& server) const
{
    return readAnswer<PartitionGPUsResult>(run(partitionGPUsCommand(), server),
                                           [](const QString& output) { return parsePartitionGPUs(output); });
}

QFuture<SlurmClient::TailResult>
SlurmClient::tailLog(const QString& path, qint64 lines, const ServerConfig& server) const
{
    return run(tailLogCommand(path, lines), server);
}

double SlurmClient::submitTimeoutSeconds(const ServerConfig& server)
{
    return timeoutSeconds(server) + 60.0;
}

QString SlurmClient::newSubmissionTag()
{
    return QStringLiteral("kestrov-") + RandomToken::make();
}

QString SlurmClient::submitCommand(const QString& name,
                                   const QString& command,
                                   const QString& workingDir,
                                   qint64 gpus,
                                   qint64 timeHours,
                                   const QString& tag)
{
    return submitOptions(name, workingDir, gpus, timeHours, tag) + QStringLiteral(" --wrap=") + q(command);
}

QString SlurmClient::submitScriptCommand(const QString& name,
                                         const QString& scriptPath,
                                         const QString& workingDir,
                                         qint64 gpus,
                                         qint64 timeHours,
                                         const QString& tag)
{
    return submitOptions(name, workingDir, gpus, timeHours, tag) + QStringLiteral(" -- ")
        + ShellQuote::quotedPath(scriptPath);
}

QString SlurmClient::findSubmissionCommand()
{
    // Only the account's own jobs: another account can copy a tag into its job's comment.
    return QStringLiteral("squeue --noheader -u \"$(id -un)\" -o '%i|%k'");
}

std::optional<QString> SlurmClient::parseSubmission(QStringView listing, QStringView tag)
{
    if (tag.isEmpty())
        return std::nullopt;
    for (const QStringView line : TextRules::lines(listing)) {
        const qsizetype bar = line.indexOf(u'|');
        if (bar < 0)
            continue;
        const QStringView id = TextRules::trimmed(line.first(bar));
        if (TextRules::trimmed(line.sliced(bar + 1)) == tag && SlurmText::isJobID(id))
            return id.toString();
    }
    return std::nullopt;
}

QString SlurmClient::cancelCommand(const QString& jobID)
{
    return QStringLiteral("scancel -- ") + q(jobID);
}

QString SlurmClient::queueCommand()
{
    // The name last: it may hold "|", and nothing after it can be shifted. The token starts every
    // row, so a line that a name's line break starts is never read as one. read is a shell builtin and
    // squeue takes its format from the environment, which only the account itself can read: the token
    // appears in no process's arguments. SQUEUE_FORMAT2 would take the place of the format.
    return QStringLiteral("IFS= read -r t || exit 1; unset SQUEUE_FORMAT2; "
                          "SQUEUE_FORMAT=\"$t%i|%u|%T|%b|%N|%M|%L|%P|%j\" squeue --noheader");
}

QString SlurmClient::queueInput(const QString& rowToken)
{
    return rowToken + u'\n';
}

QString SlurmClient::partitionGPUsCommand()
{
    // One line per group of nodes alike: how many there are and the generic resources each has. The
    // partition is the program's own; the line holds nothing from outside.
    return QStringLiteral("sinfo --noheader --partition=") + partition.toString() + QStringLiteral(" -o '%D|%G'");
}

std::optional<qint64> SlurmClient::parsePartitionGPUs(QStringView output)
{
    qint64 total = 0;
    for (const QStringView line : output.split(u'\n')) {
        const qsizetype bar = line.indexOf(u'|');
        if (bar < 0)
            continue;
        const std::optional<qint64> nodes = TextRules::readInt64(TextRules::trimmed(line.first(bar)));
        const qint64 each = SlurmQueueParser::gpuTotal(line.sliced(bar + 1));
        if (!nodes || *nodes <= 0 || each <= 0)
            continue;
        if (*nodes > (std::numeric_limits<qint64>::max() - total) / each)
            return std::nullopt;
        total += *nodes * each;
    }
    if (total <= 0)
        return std::nullopt;
    return total;
}

QString SlurmClient::jobShowCommand(const QString& jobID)
{
    return QStringLiteral("scontrol show job -- ") + q(jobID);
}

QString SlurmClient::tailLogCommand(const QString& path, qint64 lines)
{
    // A job's output file lies in a working folder that other accounts may write to: the path may lead
    // through a link to someone else's file, a pipe or a device. Only a regular file of the account's
    // own is read, as the test of the opened descriptor finds it (the path may change in between), and
    // by bytes first: a file without line feeds is a single line to "tail -n".
    return QStringLiteral("f=") + q(path)
        + QStringLiteral("; if [ ! -e \"$f\" ] && [ ! -L \"$f\" ]; then echo 'The job has no output file yet.' >&2; "
                         "exit 1; fi; "
                         "if [ ! -L \"$f\" ] && [ -f \"$f\" ]; then { "
                         "d=$(cd -P -- \"$(dirname -- \"$f\")\" 2>/dev/null && pwd -P) "
                         "&& [ -f /dev/fd/3 ] && [ \"$(stat -L -c %u /dev/fd/3 2>/dev/null)\" = \"$(id -u)\" ] "
                         "&& [ \"$(readlink /dev/fd/3 2>/dev/null)\" = \"${d%/}/$(basename -- \"$f\")\" ] "
                         "&& { tail -c ")
        + QString::number(tailLogBytes) + QStringLiteral(" <&3 | tail -n ")
        + QString::number(std::clamp<qint64>(lines, 1, 2000))
        + QStringLiteral("; exit; }; } 3<\"$f\"; fi; "
                         "echo 'The output path is a link or not a regular file of this account: it is not read.' >&2; "
                         "exit 1");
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
