#include "screens/jobs/ODJobSubmitWizard.h"

#include "concurrent/Chain.h"
#include "design/components/ODConfigGrid.h"
#include "design/components/ODScreenHeading.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/EnabledDimmer.h"
#include "design/controls/ODButton.h"
#include "design/controls/ODField.h"
#include "design/controls/ODSegments.h"
#include "design/controls/ODStepper.h"
#include "design/paint/TextLine.h"
#include "design/surfaces/ODBackground.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/processes/ODProcessSpinner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kestrov {

namespace {

QVBoxLayout* column(QWidget* owner, int spacing)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QLabel* wrapped(const QString& text, const QFont& font, const QColor& color)
{
    QLabel* label = ControlPaint::plainLabel(text, font, color);
    label->setWordWrap(true);
    return label;
}

} // namespace

ODJobSubmitWizard::ODJobSubmitWizard(const Preferences& preferences,
                                     SlurmClient client,
                                     std::optional<ServerConfig> server,
                                     QString monitorUsername,
                                     std::function<void(const QString& jobID)> onSubmitted,
                                     Clock clock,
                                     QWidget* parent)
    : QDialog(parent)
    , m_client(std::move(client))
    , m_server(std::move(server))
    , m_monitorUsername(std::move(monitorUsername))
    , m_onSubmitted(std::move(onSubmitted))
    , m_clock(std::move(clock))
{
    setObjectName(QStringLiteral("job-submit-wizard"));
    setWindowTitle(QStringLiteral("Submit job"));
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(minimumSheetWidth);
    auto* backdrop = new ODBackground(preferences, 1.0);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(backdrop);
    auto* body = new QVBoxLayout(backdrop);
    body->setContentsMargins(28, 28, 28, 28);
    body->setSpacing(22);
    const std::optional<QString> serverName = m_server ? std::optional(m_server->name) : std::nullopt;
    body->addWidget(
        new ODScreenHeading({QStringLiteral("Submit job"),
                             serverName ? std::optional(SubmitWizardFigures::subtitle(serverName)) : std::nullopt}));
    body->addWidget(makeForm());
    body->addWidget(makeSubmitted());
    body->addStretch(1);

    resize(idealSheetWidth, 0);
    render();
}

QWidget* ODJobSubmitWizard::makeForm()
{
    m_form = new QWidget;
    QVBoxLayout* form = column(m_form, 18);

    m_mode
        = new ODSegments({{QStringLiteral("Command"), false}, {QStringLiteral("Script"), true}}, false, ODColor::teal);
    m_mode->setObjectName(QStringLiteral("job-submit-mode"));
    connect(m_mode, &ODSegments::selected, this, &ODJobSubmitWizard::render);
    form->addWidget(m_mode);

    auto* fields = new QVBoxLayout;
    fields->setSpacing(12);
    m_name = new ODField(QStringLiteral("Job name"), QString(), false, true);
    m_name->setObjectName(QStringLiteral("job-submit-name"));
    m_name->setText(defaultJobName());
    // The placeholder is the default name of the minute it is drawn in.
    m_name->editor()->installEventFilter(this);
    fields->addWidget(m_name);

    const auto modeColumn = [this](const QString& label, const QString& placeholder, const QString& name,
                                   ODField*& field, QLabel*& hint) {
        auto* holder = new QWidget;
        QVBoxLayout* layout = column(holder, 6);
        field = new ODField(label, placeholder, false, true);
        field->setObjectName(name);
        connect(field->editor(), &QLineEdit::textChanged, this, &ODJobSubmitWizard::render);
        layout->addWidget(field);
        hint = ControlPaint::plainLabel({}, ODFont::title(10, QFont::Medium), ODColor::textTertiary);
        hint->setObjectName(name + QStringLiteral("-hint"));
        layout->addWidget(hint);
        return holder;
    };
    m_commandColumn = modeColumn(QStringLiteral("Command"), QStringLiteral("python train.py --epochs 10"),
                                 QStringLiteral("job-submit-command"), m_command, m_commandHint);
    m_scriptColumn = modeColumn(QStringLiteral("Script path (on server)"), QStringLiteral("~/train.sh"),
                                QStringLiteral("job-submit-script"), m_script, m_scriptHint);
    fields->addWidget(m_commandColumn);
    fields->addWidget(m_scriptColumn);

    m_directory = new ODField(QStringLiteral("Working directory"), QStringLiteral("~"), false, true);
    m_directory->setObjectName(QStringLiteral("job-submit-directory"));
    m_directory->setText(QStringLiteral("~"));
    fields->addWidget(m_directory);

    auto* steppers = new QHBoxLayout;
    steppers->setSpacing(24);
    m_gpus = new ODStepper(SubmitWizardFigures::minGPUs, SubmitWizardFigures::maxGPUs, 1);
    m_gpus->setObjectName(QStringLiteral("job-submit-gpus"));
    m_hours = new ODStepper(SubmitWizardFigures::minHours, SubmitWizardFigures::maxHours, 4);
    m_hours->setObjectName(QStringLiteral("job-submit-hours"));
    steppers->addWidget(stepperField(QStringLiteral("GPUs"), m_gpus), 0, Qt::AlignVCenter);
    steppers->addWidget(stepperField(QStringLiteral("Time limit (hours)"), m_hours), 0, Qt::AlignVCenter);
    steppers->addStretch(1);
    fields->addLayout(steppers);
    form->addLayout(fields);

    m_error = wrapped({}, ODFont::title(11, QFont::Medium), ODColor::red);
    m_error->setObjectName(QStringLiteral("job-submit-error"));
    form->addWidget(m_error);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->setSpacing(10);
    m_cancel = new ODButton(QStringLiteral("Cancel"), ODButton::Style::ghost);
    m_cancel->setObjectName(QStringLiteral("job-submit-cancel"));
    EnabledDimmer::follow(m_cancel);
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    m_spinner = new ODProcessSpinner;
    buttons->addWidget(m_spinner);
    m_submitting = ControlPaint::plainLabel(QStringLiteral("submitting…"), ODFont::mono(11), ODColor::textTertiary);
    m_submitting->setObjectName(QStringLiteral("job-submit-submitting"));
    buttons->addWidget(m_submitting);
    m_submit = new ODButton(QStringLiteral("Submit"), ODButton::Style::filled);
    m_submit->setObjectName(QStringLiteral("job-submit-submit"));
    EnabledDimmer::follow(m_submit);
    connect(m_submit, &QAbstractButton::clicked, this, &ODJobSubmitWizard::submit);
    buttons->addWidget(m_submit);
    form->addLayout(buttons);
    return m_form;
}

QWidget* ODJobSubmitWizard::stepperField(const QString& label, ODStepper* stepper)
{
    auto* field = new QWidget;
    QVBoxLayout* layout = column(field, 6);
    layout->addWidget(ControlPaint::plainLabel(
        label.toUpper(), TextLine::tracked(ODFont::title(9, QFont::DemiBold), 2.16), ODColor::textTertiary));
    layout->addWidget(stepper, 0, Qt::AlignLeft);
    connect(stepper, &ODStepper::valueChanged, this, &ODJobSubmitWizard::render);
    return field;
}

QWidget* ODJobSubmitWizard::makeSubmitted()
{
    m_submitted = new QWidget;
    m_submitted->setObjectName(QStringLiteral("job-submit-submitted"));
    QVBoxLayout* layout = column(m_submitted, 16);
    m_grid = new ODConfigGrid;
    m_grid->setObjectName(QStringLiteral("job-submit-grid"));
    layout->addWidget(m_grid);
    layout->addWidget(wrapped(QStringLiteral("Queued on the gpu partition. Watch it in the queue below."),
                              ODFont::title(12, QFont::Medium), ODColor::textSecondary));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    m_done = new ODButton(QStringLiteral("Done"), ODButton::Style::filled);
    m_done->setObjectName(QStringLiteral("job-submit-done"));
    connect(m_done, &QAbstractButton::clicked, this, &QDialog::accept);
    row->addWidget(m_done);
    layout->addLayout(row);
    return m_submitted;
}

ODJobSubmitState ODJobSubmitWizard::state() const
{
    if (m_submittedJobID)
        return ODJobSubmitState::submitted;
    return m_isSubmitting ? ODJobSubmitState::submitting : ODJobSubmitState::editing;
}

bool ODJobSubmitWizard::useScriptMode() const
{
    return m_mode->selection().toBool();
}

bool ODJobSubmitWizard::canSubmit() const
{
    return !m_submittedJobID
        && SubmitWizardFigures::canSubmit(useScriptMode(), m_command->text(), m_script->text(), m_isSubmitting,
                                          m_server.has_value());
}

QString ODJobSubmitWizard::defaultJobName() const
{
    return SubmitWizardFigures::defaultJobName(m_monitorUsername, m_clock());
}

void ODJobSubmitWizard::submit()
{
    if (!m_server || !canSubmit())
        return;
    m_isSubmitting = true;
    m_submitError.reset();
    if (m_unansweredTag)
        return lookForUnanswered();
    const ODJobSubmission sent
        = SubmitWizardFigures::submission(useScriptMode(), m_name->text(), m_command->text(), m_script->text(),
                                          m_directory->text(), m_gpus->value(), m_hours->value(), defaultJobName());
    const QString tag = SlurmClient::newSubmissionTag();
    render();
    QFuture<SlurmClient::SubmitResult> submitted = sent.useScriptMode
        ? m_client.submitScript(sent.name, sent.text, sent.workingDir, sent.gpus, sent.timeHours, *m_server, tag)
        : m_client.submit(sent.name, sent.text, sent.workingDir, sent.gpus, sent.timeHours, *m_server, tag);
    chain(submitted).then(this, [this, sent, tag](const SlurmClient::SubmitResult& result) {
        // The sheet closed while sbatch ran: the queue shows the job at its next fetch.
        if (m_closed)
            return;
        const auto* runnerError = result ? nullptr : std::get_if<RunnerError>(&result.error());
        if (runnerError && runnerError->isSSH(SSHError::Kind::timeout)) {
            m_unansweredTag = tag;
            m_unansweredSent = sent;
            return lookForUnanswered();
        }
        m_isSubmitting = false;
        if (result) {
            showAccepted(*result, sent);
        } else {
            m_submitError = SubmitWizardFigures::errorText(description(result.error()));
            render();
        }
    });
}

void ODJobSubmitWizard::lookForUnanswered()
{
    m_submitError = SubmitWizardFigures::unansweredLookingText();
    render();
    chain(m_client.findSubmission(*m_unansweredTag, *m_server))
        .then(this, [this](const SlurmClient::FindResult& found) {
            if (m_closed)
                return;
            m_isSubmitting = false;
            if (found && *found) {
                m_unansweredTag.reset();
                m_submitError.reset();
                return showAccepted(**found, m_unansweredSent);
            }
            if (found) {
                m_unansweredTag.reset();
                m_submitError = SubmitWizardFigures::unansweredNotQueuedText();
            } else {
                m_submitError = SubmitWizardFigures::unansweredUnknownText(description(found.error()));
            }
            render();
        });
}

void ODJobSubmitWizard::showAccepted(const QString& jobID, const ODJobSubmission& sent)
{
    m_sent = sent;
    m_submittedJobID = jobID;
    render();
    // The submitted state is shorter than the form: the sheet closes up around it.
    resize(width(), layout()->totalHeightForWidth(width()));
    if (m_onSubmitted)
        m_onSubmitted(jobID);
}

void ODJobSubmitWizard::reject()
{
    if (m_isSubmitting)
        return;
    if (m_submittedJobID)
        accept();
    else
        QDialog::reject();
}

void ODJobSubmitWizard::done(int result)
{
    m_closed = true;
    QDialog::done(result);
}

bool ODJobSubmitWizard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_name->editor() && event->type() == QEvent::Paint)
        m_name->editor()->setPlaceholderText(defaultJobName());
    return QDialog::eventFilter(watched, event);
}

void ODJobSubmitWizard::render()
{
    const bool script = useScriptMode();
    const bool submitted = m_submittedJobID.has_value();
    m_form->setHidden(submitted);
    m_submitted->setHidden(!submitted);

    m_commandColumn->setHidden(script);
    m_scriptColumn->setHidden(!script);
    const std::optional<QString> commandHint = SubmitWizardFigures::validationHint(false, m_command->text());
    const std::optional<QString> scriptHint = SubmitWizardFigures::validationHint(true, m_script->text());
    m_commandHint->setText(commandHint.value_or(QString()));
    m_commandHint->setHidden(!commandHint);
    m_scriptHint->setText(scriptHint.value_or(QString()));
    m_scriptHint->setHidden(!scriptHint);

    m_error->setText(m_submitError.value_or(QString()));
    m_error->setHidden(!m_submitError);
    m_cancel->setEnabled(!m_isSubmitting);
    m_spinner->setVisible(m_isSubmitting);
    m_submitting->setVisible(m_isSubmitting);
    m_submit->setEnabled(canSubmit());

    if (submitted)
        m_grid->setValue(SubmitWizardFigures::submittedRows(*m_submittedJobID, m_sent));
    fitHeight();
}

void ODJobSubmitWizard::fitHeight()
{
    // A failure's text adds lines: the sheet grows to show them whole, and never shrinks under the user.
    QLayout* whole = layout();
    const int needed
        = whole->hasHeightForWidth() ? whole->totalHeightForWidth(width()) : whole->totalSizeHint().height();
    if (needed > height())
        resize(width(), needed);
}

} // namespace kestrov
