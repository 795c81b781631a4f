#include "screens/wizard/ODWizardDoneStep.h"

#include "design/components/ODConfigGrid.h"
#include "design/controls/ODButton.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/wizard/ConnectionWizardController.h"
#include "screens/wizard/ODWizardDoneCheck.h"
#include "screens/wizard/ODWizardHeading.h"
#include "screens/wizard/WizardParts.h"
#include "servers/ConfigLoader.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

namespace {

// The server list's path as the program resolves it, with the home folder written "~".
QString serverListPath()
{
    const QString path = ConfigLoader::defaultURL();
    const QString home = QDir::homePath();
    return path.startsWith(home + u'/') ? u'~' + path.mid(home.size()) : path;
}

} // namespace

ODWizardDoneStep::ODWizardDoneStep(ConnectionWizardController& wizard, Preferences& preferences, QWidget* parent)
    : QWidget(parent)
    , m_wizard(wizard)
    , m_preferences(preferences)
{
    setObjectName(QStringLiteral("wizard-done"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new ODWizardDoneCheck);
    auto* heading = new ODWizardHeading({QStringLiteral("You\u2019re connected"), QString()});
    heading->setObjectName(QStringLiteral("wizard-done-heading"));
    column->addWidget(heading);
    auto* grid = new ODConfigGrid;
    grid->setObjectName(QStringLiteral("wizard-done-grid"));
    column->addWidget(grid);
    column->addWidget(WizardParts::prose(
        QStringLiteral("Live telemetry starts streaming as soon as you continue. Add more servers any "
                       "time in ")
            + serverListPath() + u'.',
        ODFont::title(13, QFont::Medium), ODColor::textSecondary));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_action = new ODButton(QStringLiteral("Continue"), ODButton::Style::filled, ODColor::teal);
    m_action->setObjectName(QStringLiteral("wizard-done-continue"));
    buttons->addWidget(m_action);
    column->addLayout(buttons);
    connect(m_action, &ODButton::clicked, &wizard, &ConnectionWizardController::showThemeStep);
    connect(&wizard, &ConnectionWizardController::changed, this, &ODWizardDoneStep::follow);
    m_live = heading;
    m_grid = grid;
    follow();
}

void ODWizardDoneStep::follow()
{
    const auto& saved = m_wizard.savedServer();
    const WizardConnectDraft& draft = m_wizard.draft();
    static_cast<ODWizardHeading*>(m_live)->setValue(
        {QStringLiteral("You\u2019re connected"),
         saved ? saved->displayAddress() : draft.host + u':' + draft.portText});
    if (m_grid && saved) {
        m_grid->setValue({{{QStringLiteral("Server"), saved->name},
                           {QStringLiteral("Host"), saved->displayAddress()},
                           {QStringLiteral("User"), saved->user},
                           {QStringLiteral("Auth"), QStringLiteral("SSH key \u00b7 password in the keyring")}},
                          2});
    }
}

} // namespace kestrov
