#pragma once

#include "model/KestrovAlert.h"
#include "stage/AppSection.h"

#include <optional>

namespace kestrov {

// The screen that can help with an alert, and the label of the button that opens it.
struct ODAlertJump {
    QString label;
    AppSection target = AppSection::dashboard;
    bool operator==(const ODAlertJump&) const = default;
};

// Read from the alert's title, message and whether it names a run: SSH or brute-force alerts open the network map,
// alerts about a run (any name, the empty one too) the training runs, alerts about a process the processes; any
// other alert has no jump. Words are matched as plain substrings of the lower-cased text.
std::optional<ODAlertJump> odAlertJumpAction(const KestrovAlert& alert);

} // namespace kestrov
