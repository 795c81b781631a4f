#pragma once

#include "ScreenCaptures.h"

namespace kestrov {

// The copilot's pictures: its transcript on its own (a notice, a question, a destructive answer, a failure; a
// question being asked).
QList<ScreenCapture> copilotCaptures();

} // namespace kestrov
