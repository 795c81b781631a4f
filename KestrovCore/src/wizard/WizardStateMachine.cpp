#include "wizard/WizardStateMachine.h"

namespace kestrov {

bool WizardStateMachine::canAdvance() const
{
    switch (step) {
    case WizardStep::welcome:
        return true;
    case WizardStep::connect:
        return isFormValid;
    case WizardStep::verify:
        return verifySucceeded;
    case WizardStep::done:
        return false;
    }
    return false;
}

bool WizardStateMachine::advance()
{
    if (!canAdvance())
        return false;
    step = static_cast<WizardStep>(static_cast<int>(step) + 1);
    return true;
}

bool WizardStateMachine::goBack()
{
    if (!canGoBack())
        return false;
    step = static_cast<WizardStep>(static_cast<int>(step) - 1);
    return true;
}

void WizardStateMachine::returnToEditingAfterVerifyFailure()
{
    verifySucceeded = false;
    if (step == WizardStep::verify)
        step = WizardStep::connect;
}

} // namespace kestrov
