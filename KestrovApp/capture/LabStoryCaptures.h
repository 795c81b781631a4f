#pragma once

#include "ScreenCaptures.h"

namespace kestrov {

// The lab story without chapters, with one beside the newest lab events, and with five and the digest form
// open. Chapters only join the store, so these are taken in this order.
QList<ScreenCapture> labStoryCaptures();

} // namespace kestrov
