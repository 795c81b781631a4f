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
