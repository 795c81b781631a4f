#include "screens/wizard/ODWizardWelcomeStep.h"

#include "design/controls/ODButton.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/wizard/ConnectionWizardController.h"
#include "screens/wizard/ODWizardHeading.h"
#include "screens/wizard/ODWizardSymbolTile.h"
#include "screens/wizard/WizardParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

namespace {

QWidget* featureRow(const QString& symbol, const QString& caption)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(new ODWizardSymbolTile(symbol), 0, Qt::AlignTop);
    // The text starts 5 lower than the tile.
    auto* text = new QVBoxLayout;
    text->setContentsMargins(0, 5, 0, 0);
    text->addWidget(WizardParts::prose(caption, ODFont::title(13, QFont::Medium), ODColor::textSecondary));
    line->addLayout(text, 1);
    return row;
}

} // namespace

ODWizardWelcomeStep::ODWizardWelcomeStep(ConnectionWizardController& wizard, QWidget* parent)
    : QWidget(parent)
    , m_getStarted(new ODButton(QStringLiteral("Get Started"), ODButton::Style::filled, ODColor::teal))
{
    setObjectName(QStringLiteral("wizard-welcome"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new ODWizardHeading({QStringLiteral("Welcome to OrivDanth")}));
    column->addWidget(WizardParts::prose(
        QStringLiteral("OrivDanth streams live telemetry from a lab server straight into this window \u2014 GPU "
                       "utilization, training runs, process activity, thermals, and power."),
        ODFont::title(14, QFont::Medium), ODColor::text));
    auto* features = new QVBoxLayout;
    features->setContentsMargins(0, 4, 0, 4);
    features->setSpacing(12);
    features->addWidget(featureRow(QStringLiteral("cpu"),
                                   QStringLiteral("Live GPU telemetry \u2014 utilization, memory, thermals, and power, "
                                                  "refreshed every couple of seconds.")));
    features->addWidget(
        featureRow(QStringLiteral("chart.line.uptrend.xyaxis"),
                   QStringLiteral("Training runs and process activity as they happen, scoped to what's yours.")));
    features->addWidget(featureRow(QStringLiteral("lock.shield"),
                                   QStringLiteral("Connects over SSH as you \u2014 the same way you'd log in from "
                                                  "Terminal. Nothing installs without your login.")));
    column->addLayout(features);
    column->addWidget(WizardParts::prose(QStringLiteral("You'll need SSH access to the server \u2014 a hostname or IP, "
                                                        "your username, and either an SSH key or an agent identity."),
                                         ODFont::title(13, QFont::Medium), ODColor::textTertiary));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_getStarted->setObjectName(QStringLiteral("wizard-get-started"));
    buttons->addWidget(m_getStarted);
    column->addLayout(buttons);
    connect(m_getStarted, &ODButton::clicked, &wizard, &ConnectionWizardController::getStarted);
}

} // namespace kestrov
