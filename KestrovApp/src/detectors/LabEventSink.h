#pragma once

#include "events/LabDanthEvent.h"

#include <functional>

namespace kestrov {

// Where a detector hands each lab event it makes: the store's event bus in the program, a list in tests.
using LabEventSink = std::function<void(const LabDanthEvent&)>;

} // namespace kestrov
