#include "wizard/WizardStep.h"

namespace kestrov {

QString title(WizardStep step)
{
    switch (step) {
    case WizardStep::welcome:
        return QStringLiteral("Welcome");
    case WizardStep::connect:
        return QStringLiteral("Connect");
    case WizardStep::verify:
        return QStringLiteral("Verify");
    case WizardStep::done:
        return QStringLiteral("Done");
    }
    return {};
}

std::optional<WizardStep> wizardStep(qint64 value)
{
    if (value < static_cast<qint64>(WizardStep::welcome) || value > static_cast<qint64>(WizardStep::done))
        return std::nullopt;
    return static_cast<WizardStep>(value);
}

QList<WizardStep> allWizardSteps()
{
    return {WizardStep::welcome, WizardStep::connect, WizardStep::verify, WizardStep::done};
}

} // namespace kestrov
