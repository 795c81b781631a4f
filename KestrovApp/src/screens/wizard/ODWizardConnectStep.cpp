#include "screens/wizard/ODWizardConnectStep.h"

#include "design/controls/ODButton.h"
#include "design/controls/ODField.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/wizard/ConnectionWizardController.h"
#include "screens/wizard/ODWizardFieldError.h"
#include "screens/wizard/ODWizardHeading.h"
#include "screens/wizard/WizardFigures.h"
#include "screens/wizard/WizardParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

namespace {

// Which field each error marks.
ODWizardConnectStep::Input inputOf(WizardFieldError error)
{
    using Input = ODWizardConnectStep::Input;
    switch (error) {
    case WizardFieldError::emptyHost:
        return Input::host;
    case WizardFieldError::invalidPort:
        return Input::port;
    case WizardFieldError::emptyUsername:
        return Input::username;
    case WizardFieldError::emptyKeyPath:
        return Input::keyPath;
    case WizardFieldError::emptyPassword:
        break;
    }
    return Input::password;
}

QString draftText(const WizardConnectDraft& draft, ODWizardConnectStep::Input input)
{
    using Input = ODWizardConnectStep::Input;
    switch (input) {
    case Input::name:
        return draft.name;
    case Input::host:
        return draft.host;
    case Input::username:
        return draft.username;
    case Input::port:
        return draft.portText;
    case Input::keyPath:
        return draft.keyPath;
    case Input::password:
        break;
    }
    return draft.password;
}

// A field with its error line under it, 6 apart.
QWidget* withError(ODField* field, ODWizardFieldError* error)
{
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(field);
    column->addWidget(error);
    return block;
}

} // namespace

ODWizardConnectStep::ODWizardConnectStep(ConnectionWizardController& wizard, QWidget* parent)
    : QWidget(parent)
    , m_wizard(wizard)
    , m_back(new ODButton(QStringLiteral("Back"), ODButton::Style::ghost))
    , m_continue(new ODButton(QStringLiteral("Continue"), ODButton::Style::filled, ODColor::teal))
{
    setObjectName(QStringLiteral("wizard-connect"));
    for (WizardFieldError error :
         {WizardFieldError::emptyHost, WizardFieldError::invalidPort, WizardFieldError::emptyUsername,
          WizardFieldError::emptyKeyPath, WizardFieldError::emptyPassword}) {
        auto* line = new ODWizardFieldError(message(error));
        line->setObjectName(QStringLiteral("wizard-error-%1").arg(static_cast<int>(error)));
        m_errors.insert(error, line);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(new ODWizardHeading(
        {QStringLiteral("Connect a server"), QStringLiteral("SSH details for the machine you want to monitor")}));

    auto* connection = new QVBoxLayout;
    connection->setSpacing(12);
    connection->addWidget(
        addField(Input::name, QStringLiteral("Server name (optional)"), QStringLiteral("gpu-lab-a"), false, false));
    connection->addWidget(
        withError(addField(Input::host, QStringLiteral("Host"), QStringLiteral("10.0.12.40"), false, true),
                  m_errors.value(WizardFieldError::emptyHost)));
    auto* userAndPort = new QHBoxLayout;
    userAndPort->setSpacing(10);
    userAndPort->addWidget(withError(addField(Input::username, QStringLiteral("SSH username"),
                                              QStringLiteral("your Vastrel id"), false, true),
                                     m_errors.value(WizardFieldError::emptyUsername)),
                           1, Qt::AlignTop);
    QWidget* port = withError(addField(Input::port, QStringLiteral("Port"), QStringLiteral("22"), false, true),
                              m_errors.value(WizardFieldError::invalidPort));
    port->setFixedWidth(110);
    userAndPort->addWidget(port, 0, Qt::AlignTop);
    connection->addLayout(userAndPort);
    column->addLayout(connection);

    auto* authentication = new QVBoxLayout;
    authentication->setSpacing(10);
    QFont sectionFont = ODFont::title(9, QFont::DemiBold);
    sectionFont.setLetterSpacing(QFont::AbsoluteSpacing, 2.16);
    authentication->addWidget(WizardParts::prose(QStringLiteral("AUTHENTICATION"), sectionFont, ODColor::textTertiary));
    authentication->addWidget(withError(
        addField(Input::keyPath, QStringLiteral("SSH key path"), QStringLiteral("~/.ssh/id_rsa"), false, true),
        m_errors.value(WizardFieldError::emptyKeyPath)));
    authentication->addWidget(
        withError(addField(Input::password, QStringLiteral("Password"), QStringLiteral("required"), true, true),
                  m_errors.value(WizardFieldError::emptyPassword)));
    m_keyNote = WizardParts::prose(WizardFigures::connectKeyNote(m_wizard.serverName()),
                                   ODFont::title(11.5, QFont::Medium), ODColor::textTertiary);
    m_keyNote->setObjectName(QStringLiteral("wizard-key-note"));
    authentication->addWidget(m_keyNote);
    column->addLayout(authentication);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 4 - column->spacing(), 0, 0);
    m_back->setObjectName(QStringLiteral("wizard-back"));
    m_continue->setObjectName(QStringLiteral("wizard-continue"));
    // The house button has no disabled look of its own and this step dims nothing: a disabled Continue looks as
    // the button always does, and the error lines say why it does not act.
    buttons->addWidget(m_back);
    buttons->addStretch(1);
    buttons->addWidget(m_continue);
    column->addLayout(buttons);

    connect(m_back, &ODButton::clicked, &wizard, &ConnectionWizardController::goBack);
    connect(m_continue, &ODButton::clicked, &wizard, &ConnectionWizardController::startVerification);
    connect(&wizard, &ConnectionWizardController::changed, this, &ODWizardConnectStep::follow);
    follow();
}

ODField* ODWizardConnectStep::addField(
    Input input, const QString& label, const QString& placeholder, bool secure, bool monospaced)
{
    auto* field = new ODField(label, placeholder, secure, monospaced);
    field->setObjectName(QStringLiteral("wizard-field-%1").arg(static_cast<int>(input)));
    field->setText(draftText(m_wizard.draft(), input));
    m_fields.insert(input, field);
    connect(field, &ODField::textEdited, this, [this, input](const QString& text) { edit(input, text); });
    return field;
}

void ODWizardConnectStep::edit(Input input, const QString& text)
{
    WizardConnectDraft draft = m_wizard.draft();
    switch (input) {
    case Input::name:
        draft.name = text;
        break;
    case Input::host:
        draft.host = text;
        break;
    case Input::username:
        draft.username = text;
        break;
    case Input::port:
        draft.portText = text;
        break;
    case Input::keyPath:
        draft.keyPath = text;
        break;
    case Input::password:
        draft.password = text;
        break;
    }
    m_wizard.setDraft(draft);
}

void ODWizardConnectStep::follow()
{
    const WizardConnectDraft& draft = m_wizard.draft();
    for (auto field = m_fields.cbegin(); field != m_fields.cend(); ++field) {
        const QString text = draftText(draft, field.key());
        if (field.value()->text() != text)
            field.value()->setText(text);
    }
    const QSet<WizardFieldError> errors = draft.errors();
    for (auto line = m_errors.cbegin(); line != m_errors.cend(); ++line) {
        const bool shown = errors.contains(line.key());
        line.value()->setVisible(shown);
        m_fields.value(inputOf(line.key()))->setInvalid(shown);
    }
    m_continue->setEnabled(errors.isEmpty());
    m_keyNote->setText(WizardFigures::connectKeyNote(m_wizard.serverName()));
}

} // namespace kestrov
