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

ODWizardLaunchStep::ODWizardLaunchStep(ConnectionWizardController& wizard,
                                       const Preferences& preferences,
                                       QWidget* parent)
    : QWidget(parent)
    , m_wizard(wizard)
    , m_bar(new ODLaunchBar(preferences))
    , m_stage(ControlPaint::plainLabel(QString(), ODFont::mono(11), ODColor::textTertiary))
{
    setObjectName(QStringLiteral("wizard-launch-step"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 24);
    column->setSpacing(18);
    column->addWidget(
        new ODWizardHeading({QStringLiteral("You\u2019re all set"), QStringLiteral("Launching your dashboard")}));
    column->addWidget(m_bar);
    m_stage->setObjectName(QStringLiteral("wizard-launch-stage"));
    m_stage->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_stage);
    connect(&wizard, &ConnectionWizardController::changed, this, &ODWizardLaunchStep::follow);
    follow();
}

void ODWizardLaunchStep::follow()
{
    // The launch chose at its start whether the bar glides; that choice holds while the preference changes.
    if (m_bar->progress() != m_wizard.launchProgress())
        m_bar->setProgress(m_wizard.launchProgress(), !m_wizard.launchReduceMotion());
    m_stage->setText(m_wizard.launchStage());
}

} // namespace kestrov
