#pragma once

#include "ScreenCaptures.h"

namespace kestrov {

// The connection wizard in each of its steps and states, on backdrops of the sizes a desktop gives it.
QList<ScreenCapture> wizardCaptures();

// The agent settings sheet over the main window.
QList<ScreenCapture> agentSettingsCaptures();

} // namespace kestrov
