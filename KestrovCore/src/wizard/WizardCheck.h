#pragma once

#include "wizard/WizardCheckID.h"
#include "wizard/WizardCheckStatus.h"

namespace kestrov {

// One row of the verify step; the row is known by its id.
struct WizardCheck {
    WizardCheckID id = WizardCheckID::reachable;
    WizardCheckStatus status = WizardCheckStatus::pending();

    bool operator==(const WizardCheck&) const = default;
};

} // namespace kestrov
