#pragma once

#include "ScreenCaptures.h"

namespace kestrov {

// The server editor over the demo lab's store, its connection test answered at once: a new record with only a name
// typed, and the first demo server after a passing test, with a long name and tags.
QList<ScreenCapture> serverAdminCaptures();

} // namespace kestrov
