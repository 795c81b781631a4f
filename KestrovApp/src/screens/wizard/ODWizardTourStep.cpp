#include "screens/wizard/ODWizardTourStep.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/ODButton.h"
#include "design/surfaces/ODSurface.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/wizard/ConnectionWizardController.h"
#include "screens/wizard/ODWizardHeading.h"
#include "screens/wizard/ODWizardSymbolTile.h"
#include "screens/wizard/WizardFigures.h"
#include "screens/wizard/WizardParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

namespace {

QWidget* tourCard(const QString& symbol, const QString& title, const QString& text, QLabel** prose = nullptr)
{
    auto* card = new ODSurface(ODSurface::Look::nestedGlass, 12, 14, true);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new ODWizardSymbolTile(symbol));
    column->addWidget(ControlPaint::plainLabel(title, ODFont::title(13, QFont::DemiBold), ODColor::text));
    QLabel* label = WizardParts::prose(text, ODFont::title(12, QFont::Medium), ODColor::textTertiary);
    column->addWidget(label);
    if (prose)
        *prose = label;
    column->addStretch(1);
    card->setContent(body);
    return card;
}

} // namespace

ODWizardTourStep::ODWizardTourStep(ConnectionWizardController& wizard, Preferences& preferences, QWidget* parent)
    : QWidget(parent)
    , m_wizard(wizard)
    , m_preferences(preferences)
{
    setObjectName(QStringLiteral("wizard-tour"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(new ODWizardHeading(
        {QStringLiteral("Meet OrivDanth"), QStringLiteral("The four places you'll live \u2014 a one-minute tour.")}));
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    grid->addWidget(tourCard(QStringLiteral("gauge.with.dots.needle.67percent"), QStringLiteral("Dashboard"),
                             QStringLiteral("Your runs, GPU memory, and lab load at a glance.")),
                    0, 0);
    grid->addWidget(tourCard(QStringLiteral("square.stack.3d.up"), QStringLiteral("Jobs"),
                             QStringLiteral("Submit SLURM jobs, watch the queue, tail your logs, cancel your own.")),
                    0, 1);
    grid->addWidget(tourCard(QStringLiteral("cpu"), QStringLiteral("GPUs"), QString(), &m_gpusText), 1, 0);
    grid->addWidget(tourCard(QStringLiteral("terminal"), QStringLiteral("Terminal"), QString(), &m_terminalText), 1, 1);
    m_gpusText->setObjectName(QStringLiteral("wizard-tour-gpus"));
    m_terminalText->setObjectName(QStringLiteral("wizard-tour-terminal"));
    column->addLayout(grid);
    column->addWidget(WizardParts::prose(
        QStringLiteral("Everything is scoped to your account \u2014 you see your jobs, your processes, and lab-wide "
                       "GPU availability."),
        ODFont::title(12, QFont::Medium), ODColor::textTertiary));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_action = new ODButton(QStringLiteral("Open dashboard"), ODButton::Style::filled, ODColor::teal);
    m_action->setObjectName(QStringLiteral("wizard-open-dashboard"));
    buttons->addWidget(m_action);
    column->addLayout(buttons);
    connect(m_action, &ODButton::clicked, &wizard, &ConnectionWizardController::finish);
    connect(&wizard, &ConnectionWizardController::changed, this, &ODWizardTourStep::follow);
    follow();
}

void ODWizardTourStep::follow()
{
    m_gpusText->setText(WizardFigures::tourGPUsText(m_wizard.serverName(), m_wizard.reportedGPUs()));
    m_terminalText->setText(WizardFigures::tourTerminalText(m_wizard.serverName()));
}

void ODWizardTourStep::showEvent(QShowEvent* event)
{
    // The first report may have come in since the wizard last changed.
    follow();
    QWidget::showEvent(event);
}

} // namespace kestrov
