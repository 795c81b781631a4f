#pragma once

#include "ScreenCaptures.h"

namespace kestrov {

// The copilot's pictures: its transcript on its own (a notice, a question, a destructive answer, a failure; a
// question being asked), the window with the panel open, answered and failed, and the sidebar button's badges.
QList<ScreenCapture> copilotCaptures();

} // namespace kestrov
