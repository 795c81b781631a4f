#include "screens/wizard/ODWizardLaunchStep.h"

#include "design/controls/ControlPaint.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/wizard/ConnectionWizardController.h"
#include "screens/wizard/ODLaunchBar.h"
#include "screens/wizard/ODWizardHeading.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

ODWizardLaunchStep::ODWizardLaunchStep(ConnectionWizardController& wizard, Preferences& preferences, QWidget* parent)
    : QWidget(parent)
    , m_wizard(wizard)
    , m_preferences(preferences)
{
    setObjectName(QStringLiteral("wizard-launch-step"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 24);
    column->setSpacing(18);
    column->addWidget(
        new ODWizardHeading({QStringLiteral("You\u2019re all set"), QStringLiteral("Launching your dashboard")}));
    auto* bar = new ODLaunchBar;
    column->addWidget(bar);
    QLabel* stage = ControlPaint::plainLabel(QString(), ODFont::mono(11), ODColor::textTertiary);
    stage->setObjectName(QStringLiteral("wizard-launch-stage"));
    stage->setAlignment(Qt::AlignHCenter);
    column->addWidget(stage);
    m_live = stage;
    connect(&wizard, &ConnectionWizardController::changed, this, [this, bar, stage] {
        if (bar->progress() != m_wizard.launchProgress())
            bar->setProgress(m_wizard.launchProgress(), !m_wizard.launchReduceMotion());
        stage->setText(m_wizard.launchStage());
    });
}

void ODWizardLaunchStep::follow()
{
}

} // namespace kestrov
