#include "screens/wizard/ODWizardVerifyStep.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/EnabledDimmer.h"
#include "design/controls/ODButton.h"
#include "design/motion/WidgetFades.h"
#include "design/surfaces/ODWell.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/processes/ODProcessSpinner.h"
#include "screens/wizard/ConnectionWizardController.h"
#include "screens/wizard/ODWizardCheckRow.h"
#include "screens/wizard/ODWizardHeading.h"
#include "screens/wizard/WizardFigures.h"
#include "screens/wizard/WizardParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

ODWizardVerifyStep::ODWizardVerifyStep(ConnectionWizardController& wizard, QWidget* parent)
    : QWidget(parent)
    , m_wizard(wizard)
    , m_heading(new ODWizardHeading({QStringLiteral("Verifying connection"), QString()}))
    , m_note(WizardParts::prose(QString(), ODFont::title(11, QFont::Medium), ODColor::amber))
    , m_saveError(WizardParts::prose(QString(), ODFont::title(11, QFont::Medium), ODColor::red))
    , m_edit(new ODButton(QStringLiteral("Edit connection"), ODButton::Style::ghost))
    , m_retry(new ODButton(QStringLiteral("Retry"), ODButton::Style::filled, ODColor::amber))
    , m_checking(new QWidget)
{
    setObjectName(QStringLiteral("wizard-verify"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(m_heading);

    auto* well = new ODWell(10);
    auto* checks = new QWidget;
    auto* rows = new QVBoxLayout(checks);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    for (const WizardCheck& check : wizard.checks()) {
        auto* row = new ODWizardCheckRow(check.id);
        m_rows.append(row);
        rows->addWidget(row);
    }
    m_checkFades = new WidgetFades(checks);
    m_checkFades->setMotion(Motion::easeOut(checkEaseSeconds));
    well->setContent(checks);
    column->addWidget(well);
    m_note->setObjectName(QStringLiteral("wizard-verify-note"));
    m_saveError->setObjectName(QStringLiteral("wizard-verify-save-error"));
    column->addWidget(m_note);
    column->addWidget(m_saveError);

    auto* actionRow = new QWidget;
    auto* actions = new QHBoxLayout(actionRow);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(10);
    m_actionFades = new WidgetFades(actionRow);
    m_actionFades->setMotion(Motion::easeOut(actionEaseSeconds));
    m_edit->setObjectName(QStringLiteral("wizard-edit"));
    m_retry->setObjectName(QStringLiteral("wizard-retry"));
    m_checking->setObjectName(QStringLiteral("wizard-checking"));
    EnabledDimmer::follow(m_edit);
    auto* checking = new QHBoxLayout(m_checking);
    checking->setContentsMargins(0, 0, 0, 0);
    checking->setSpacing(6);
    checking->addWidget(new ODProcessSpinner);
    checking->addWidget(ControlPaint::plainLabel(QStringLiteral("checking\u2026"), ODFont::mono(11), ODColor::amber));
    actions->addWidget(m_edit);
    actions->addWidget(m_retry);
    actions->addWidget(m_checking);
    actions->addStretch(1);
    column->addWidget(actionRow);

    connect(m_edit, &ODButton::clicked, &wizard, &ConnectionWizardController::editConnection);
    connect(m_retry, &ODButton::clicked, &wizard, &ConnectionWizardController::startVerification);
    connect(&wizard, &ConnectionWizardController::changed, this, &ODWizardVerifyStep::follow);
    follow();
}

void ODWizardVerifyStep::follow()
{
    m_heading->setValue({QStringLiteral("Verifying connection"), WizardFigures::verifySubtitle(m_wizard.draft())});
    const QList<WizardCheck>& checks = m_wizard.checks();
    for (qsizetype i = 0; i < checks.size() && i < m_rows.size(); ++i) {
        if (WizardFigures::checkRow(checks[i].status) != m_rows[i]->figures())
            m_checkFades->leave(m_rows[i]);
        m_rows[i]->setStatus(checks[i].status);
    }
    const std::optional<QString>& note = m_wizard.verifyStoppedEarlyNote();
    m_note->setText(note.value_or(QString()));
    m_note->setVisible(note.has_value());
    const std::optional<QString>& saveError = m_wizard.saveError();
    m_saveError->setText(saveError.value_or(QString()));
    m_saveError->setVisible(saveError.has_value());
    // The action row eases its change when a run starts or ends: what goes fades out, what comes fades in.
    const bool verifying = m_wizard.isVerifying();
    const bool turned = verifying != m_shownVerifying;
    m_shownVerifying = verifying;
    if (turned) {
        for (QWidget* action : {static_cast<QWidget*>(m_edit), static_cast<QWidget*>(m_retry), m_checking}) {
            if (!action->isHidden())
                m_actionFades->leave(action);
        }
    }
    m_edit->setEnabled(!verifying);
    m_retry->setVisible(m_wizard.canRetry());
    m_checking->setVisible(verifying);
    if (turned) {
        for (QWidget* action : {static_cast<QWidget*>(m_edit), static_cast<QWidget*>(m_retry), m_checking}) {
            if (!action->isHidden())
                m_actionFades->enter(action);
        }
    }
}

} // namespace kestrov
