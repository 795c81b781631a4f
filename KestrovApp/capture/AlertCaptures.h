#pragma once

#include "ScreenCaptures.h"

namespace kestrov {

// The alerts screen and the alert detail sheet over a lab with a brute-force burst on gpu-lab-a.
QList<ScreenCapture> alertCaptures();

} // namespace kestrov
