#pragma once

#include "ScreenCaptures.h"

namespace kestrov {

// The older shared views, which no screen shows yet.
QList<ScreenCapture> olderViewCaptures();

// The older services panel and the log inspector's parts.
QList<ScreenCapture> servicesPanelCaptures();

} // namespace kestrov
