#pragma once

#include "model/AppSnapshot.h"

namespace kestrov {

// How long an alert's condition has lasted. A pass makes every alert anew, stamped with the pass's time, while the
// alert keeps its identity as long as the condition holds. Pure.
namespace AlertAges {

// `collected` with every alert that `previous` also held (the same id) stamped with the time `previous` gave it:
// when the condition was first seen. An alert that went away and came back starts again. Newest first.
AppSnapshot carried(const AppSnapshot& previous, AppSnapshot collected);

} // namespace AlertAges

} // namespace kestrov
