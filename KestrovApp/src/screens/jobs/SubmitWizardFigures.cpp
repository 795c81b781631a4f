#include "screens/jobs/SubmitWizardFigures.h"

namespace kestrov::SubmitWizardFigures {

QString subtitle(const std::optional<QString>& serverName)
{
    return serverName ? QStringLiteral("→ ") + *serverName : QString();
}

bool canSubmit(bool useScriptMode, const QString& command, const QString& scriptPath, bool isSubmitting, bool hasServer)
{
    const QString& text = useScriptMode ? scriptPath : command;
    return !text.trimmed().isEmpty() && !isSubmitting && hasServer;
}

std::optional<QString> validationHint(bool useScriptMode, const QString& text)
{
    if (!text.trimmed().isEmpty())
        return std::nullopt;
    return useScriptMode ? QStringLiteral("a script path is required") : QStringLiteral("a command is required");
}

QString defaultJobName(const QString& monitorUsername, const QDateTime& now)
{
    // The fixed "HHmm" format, never the user's locale: 24-hour digits.
    const QString time = now.toLocalTime().toString(QStringLiteral("HHmm"));
    const QString user = monitorUsername.trimmed();
    return (user.isEmpty() ? QStringLiteral("job") : user) + u'-' + time;
}

ODJobSubmission submission(bool useScriptMode,
                           const QString& jobName,
                           const QString& command,
                           const QString& scriptPath,
                           const QString& workingDir,
                           qint64 gpus,
                           qint64 timeHours,
                           const QString& defaultName)
{
    const QString name = jobName.trimmed();
    const QString dir = workingDir.trimmed();
    return {useScriptMode,
            name.isEmpty() ? defaultName : name,
            (useScriptMode ? scriptPath : command).trimmed(),
            dir.isEmpty() ? QStringLiteral("~") : dir,
            gpus,
            timeHours};
}

QString unansweredLookingText()
{
    return QStringLiteral("sbatch did not answer in time, so the job may have been queued. Looking for it in the "
                          "queue\u2026");
}

QString unansweredNotQueuedText()
{
    return QStringLiteral("sbatch did not answer in time, and no job of that submission is in the queue: it was "
                          "not queued, or it has ended already.");
}

QString unansweredUnknownText(const QString& description)
{
    return QStringLiteral("sbatch did not answer in time, so the job may have been queued, and the queue could not "
                          "be read (")
        + description + QStringLiteral("). Submit looks for the job again before it sends anything.");
}

QString errorText(const QString& description)
{
    const qsizetype at = description.indexOf(QStringLiteral("sbatch:"));
    return at < 0 ? description : description.mid(at).trimmed();
}

ODConfigGridValue submittedRows(const QString& jobID, const ODJobSubmission& sent)
{
    return {{{QStringLiteral("Job ID"), jobID},
             {QStringLiteral("Name"), sent.name},
             {QStringLiteral("GPUs"), QString::number(sent.gpus)},
             {QStringLiteral("Time limit"), QString::number(sent.timeHours) + u'h'}},
            2};
}

} // namespace kestrov::SubmitWizardFigures
