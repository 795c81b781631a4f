#pragma once

#include "screens/jobs/SubmitWizardFigures.h"
#include "servers/ServerConfig.h"
#include "slurm/SlurmClient.h"
#include "time/Clock.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;

namespace kestrov {

class ODButton;
class ODConfigGrid;
class ODField;
class ODProcessSpinner;
class ODSegments;
class ODStepper;
class Preferences;

// The "Submit job" sheet: a command (which sbatch wraps) or a script already on the server, a job name (the user's
// name and the time of day when left blank), a working directory ("~", the account's home), 1–4 GPUs and 1–168
// hours. "Submit" copies the form at the press and sends it to the server's gpu partition; a failure shows
// sbatch's own words and keeps the form for another try, a success shows the job's id and the values sent and
// asks the jobs screen to fetch its queue again. A submission that sbatch did not answer in time may have queued
// its job: the sheet looks for it by the tag the submission carried, and sends nothing more until it knows. Escape
// cancels (not while a submission runs) and, once the job is in, closes as "Done". An answer that comes after the sheet
// closed is dropped.
class ODJobSubmitWizard : public QDialog {
    Q_OBJECT

public:
    static constexpr int minimumSheetWidth = 460;
    static constexpr int idealSheetWidth = 500;

    ODJobSubmitWizard(const Preferences& preferences,
                      SlurmClient client,
                      std::optional<ServerConfig> server,
                      QString monitorUsername,
                      std::function<void(const QString& jobID)> onSubmitted,
                      Clock clock = systemClock(),
                      QWidget* parent = nullptr);

    ODJobSubmitState state() const;
    bool canSubmit() const;
    // The default job name at this moment.
    QString defaultJobName() const;
    // Sends the form as it stands now; nothing while it cannot be sent.
    void submit();

    const std::optional<QString>& submitError() const { return m_submitError; }
    const std::optional<QString>& submittedJobID() const { return m_submittedJobID; }

    ODSegments* modeSegments() const { return m_mode; }
    ODField* nameField() const { return m_name; }
    ODField* commandField() const { return m_command; }
    ODField* scriptField() const { return m_script; }
    ODField* directoryField() const { return m_directory; }
    QLabel* commandHint() const { return m_commandHint; }
    QLabel* scriptHint() const { return m_scriptHint; }
    ODStepper* gpusStepper() const { return m_gpus; }
    ODStepper* hoursStepper() const { return m_hours; }
    QLabel* errorLabel() const { return m_error; }
    ODButton* cancelButton() const { return m_cancel; }
    ODButton* submitButton() const { return m_submit; }
    QLabel* submittingLabel() const { return m_submitting; }
    QWidget* form() const { return m_form; }
    QWidget* submittedView() const { return m_submitted; }
    ODConfigGrid* submittedGrid() const { return m_grid; }
    ODButton* doneButton() const { return m_done; }

public slots:
    // Escape and the window's close: cancels while editing, closes as "Done" once submitted, and does nothing
    // while a submission runs.
    void reject() override;

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeForm();
    QWidget* makeSubmitted();
    QWidget* stepperField(const QString& label, ODStepper* stepper);
    bool useScriptMode() const;
    void showAccepted(const QString& jobID, const ODJobSubmission& sent);
    // Looks for the job of the submission whose answer never came.
    void lookForUnanswered();
    void render();
    void fitHeight();

    SlurmClient m_client;
    std::optional<ServerConfig> m_server;
    QString m_monitorUsername;
    std::function<void(const QString&)> m_onSubmitted;
    // Where "now" comes from for the default job name.
    Clock m_clock;
    bool m_isSubmitting = false;
    bool m_closed = false;
    std::optional<QString> m_submitError;
    std::optional<QString> m_submittedJobID;
    ODJobSubmission m_sent;
    // The tag and form of a submission whose answer never came, until its job is found or known not to be queued:
    // no other submission is sent meanwhile.
    std::optional<QString> m_unansweredTag;
    ODJobSubmission m_unansweredSent;

    QWidget* m_form = nullptr;
    ODSegments* m_mode = nullptr;
    ODField* m_name = nullptr;
    QWidget* m_commandColumn = nullptr;
    ODField* m_command = nullptr;
    QLabel* m_commandHint = nullptr;
    QWidget* m_scriptColumn = nullptr;
    ODField* m_script = nullptr;
    QLabel* m_scriptHint = nullptr;
    ODField* m_directory = nullptr;
    ODStepper* m_gpus = nullptr;
    ODStepper* m_hours = nullptr;
    QLabel* m_error = nullptr;
    ODButton* m_cancel = nullptr;
    ODProcessSpinner* m_spinner = nullptr;
    QLabel* m_submitting = nullptr;
    ODButton* m_submit = nullptr;
    QWidget* m_submitted = nullptr;
    ODConfigGrid* m_grid = nullptr;
    ODButton* m_done = nullptr;
};

} // namespace kestrov
