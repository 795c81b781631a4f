#pragma once

#include "ScreenCaptures.h"

namespace kestrov {

// The network screen over a busy lab, its inspector's views and its bottom cards at every width.
QList<ScreenCapture> networkCaptures();

} // namespace kestrov
