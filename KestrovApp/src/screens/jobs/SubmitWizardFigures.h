#pragma once

#include "design/components/ODConfigGrid.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kestrov {

// Where the submit wizard stands: the form, the form while a submission runs, or the accepted job.
enum class ODJobSubmitState {
    editing,
    submitting,
    submitted,
};

// What one press of "Submit" sends, copied at the press so that edits made while it runs change nothing.
struct ODJobSubmission {
    bool useScriptMode = false;
    QString name;
    QString text; // the command, or the script path in script mode
    QString workingDir;
    qint64 gpus = 1;
    qint64 timeHours = 4;

    bool operator==(const ODJobSubmission&) const = default;
};

namespace SubmitWizardFigures {

inline constexpr qint64 minGPUs = 1;
inline constexpr qint64 maxGPUs = 4;
inline constexpr qint64 minHours = 1;
inline constexpr qint64 maxHours = 168;

// "→ <server>"; empty without a server.
QString subtitle(const std::optional<QString>& serverName);

// Only the active mode's text counts, trimmed; nothing may run already, and there must be a server.
bool canSubmit(
    bool useScriptMode, const QString& command, const QString& scriptPath, bool isSubmitting, bool hasServer);

// The hint under the active mode's field while its trimmed text is blank.
std::optional<QString> validationHint(bool useScriptMode, const QString& text);

// A submission whose answer never came (sbatch ran past its time limit) may have queued its job. What the sheet
// says while it looks for that job in the queue, when the job is not there, and when the queue could not be read
// (`description` is the failure's).
QString unansweredLookingText();
QString unansweredNotQueuedText();
QString unansweredUnknownText(const QString& description);

// "<user>-HHmm" at `now` in local time, or "job-HHmm" when the trimmed user name is blank.
QString defaultJobName(const QString& monitorUsername, const QDateTime& now);

// The values a submission sends: the trimmed name (or `defaultName` when blank), the trimmed directory (or "~"),
// the trimmed text of the active mode.
ODJobSubmission submission(bool useScriptMode,
                           const QString& jobName,
                           const QString& command,
                           const QString& scriptPath,
                           const QString& workingDir,
                           qint64 gpus,
                           qint64 timeHours,
                           const QString& defaultName);

// The text a failure shows: from the first "sbatch:" on, trimmed, when the description holds one; else whole.
QString errorText(const QString& description);

// "Job ID", "Name", "GPUs", "Time limit" ("4h") of the job as it was sent, so the rows name the job that runs
// (a blank name field shows the default name the job got).
ODConfigGridValue submittedRows(const QString& jobID, const ODJobSubmission& sent);

} // namespace SubmitWizardFigures

} // namespace kestrov
