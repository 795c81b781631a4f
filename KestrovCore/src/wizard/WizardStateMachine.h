#pragma once

#include "wizard/WizardStep.h"

namespace kestrov {

// Decides when the wizard may move on or back. It never computes its flags: its owner writes
// isFormValid from the form and sets verifySucceeded once every check has passed.
struct WizardStateMachine {
    WizardStep step = WizardStep::welcome;
    bool isFormValid = false;
    bool verifySucceeded = false;

    // Always at welcome, never at done; at connect the form must be valid, at verify every check passed.
    bool canAdvance() const;
    // One step forward when canAdvance holds; true when it moved.
    bool advance();
    // At every step but welcome.
    bool canGoBack() const { return step != WizardStep::welcome; }
    // One step back, flags untouched; true when it moved.
    bool goBack();
    // Clears verifySucceeded and, at verify only, goes back to the form.
    void returnToEditingAfterVerifyFailure();

    bool operator==(const WizardStateMachine&) const = default;
};

} // namespace kestrov
