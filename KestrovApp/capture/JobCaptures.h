#pragma once

#include "ScreenCaptures.h"

namespace kestrov {

// The jobs screen, its log sheet and the submit wizard, their commands answered by the harness.
QList<ScreenCapture> jobCaptures();

} // namespace kestrov
