#pragma once

#include "ScreenCaptures.h"

namespace kestrov {

// The runs screen over a lab of every kind of run, and a run's detail sheet.
QList<ScreenCapture> runCaptures();

// The forecast page over a server with GPUs and without.
QList<ScreenCapture> forecastCaptures();

// The chart images the lab story and the lab mails carry, each shown at its own size.
QList<ScreenCapture> chartImageCaptures();

} // namespace kestrov
