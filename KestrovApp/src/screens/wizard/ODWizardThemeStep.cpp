#include "screens/wizard/ODWizardThemeStep.h"

#include "design/controls/ODButton.h"
#include "design/controls/ODThemePicker.h"
#include "design/settings/Preferences.h"
#include "design/tokens/ThemeStore.h"
#include "screens/wizard/ConnectionWizardController.h"
#include "screens/wizard/ODWizardHeading.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kestrov {

ODWizardThemeStep::ODWizardThemeStep(ConnectionWizardController& wizard, Preferences& preferences, QWidget* parent)
    : QWidget(parent)
    , m_wizard(wizard)
    , m_preferences(preferences)
{
    setObjectName(QStringLiteral("wizard-theme"));
    auto* themes = new ThemeStore(preferences, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(new ODWizardHeading(
        {QStringLiteral("Make it yours"), QStringLiteral("Pick your palette \u2014 change it anytime in Settings.")}));
    auto* picker = new ODThemePicker(*themes, 4);
    picker->setObjectName(QStringLiteral("wizard-theme-picker"));
    column->addWidget(picker);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Without a tint of its own the button takes the accent theme's secondary colour at every paint.
    m_action = new ODButton(QStringLiteral("Launch OrivDanth"), ODButton::Style::filled);
    m_action->setObjectName(QStringLiteral("wizard-launch"));
    buttons->addWidget(m_action);
    column->addLayout(buttons);
    connect(themes, &ThemeStore::themeChanged, m_action, qOverload<>(&QWidget::update));
    connect(m_action, &ODButton::clicked, this, [this] { m_wizard.startLaunch(m_preferences.reduceMotion()); });
}

void ODWizardThemeStep::follow()
{
}

} // namespace kestrov
