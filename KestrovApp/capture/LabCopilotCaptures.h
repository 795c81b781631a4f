#pragma once

#include "ScreenCaptures.h"

namespace kestrov {

// The older Lab Copilot window, which nothing in the program opens: answered, with a proposed kill and a confirmed
// start, over a stand-in gateway on loopback; and its welcome with the gateway offline.
QList<ScreenCapture> labCopilotCaptures();

} // namespace kestrov
