#pragma once

#include "ScreenCaptures.h"

namespace kestrov {

// The sessions screen over a busy day of the stage's viewer, and its source sheet.
QList<ScreenCapture> sessionCaptures();

// The students overview before and after credits, and while its ledger is read back.
QList<ScreenCapture> studentCaptures();

// The usage screen over a busy lab and a user's detail sheet.
QList<ScreenCapture> usageCaptures();

} // namespace kestrov
