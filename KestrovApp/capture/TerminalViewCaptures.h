#pragma once

#include "ScreenCaptures.h"

namespace kestrov {

// The terminal view on its own, fed its text directly: colours, wide text, a log, a selection and its find bar.
QList<ScreenCapture> terminalViewCaptures();

} // namespace kestrov
