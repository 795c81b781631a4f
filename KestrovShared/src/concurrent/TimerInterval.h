#pragma once

#include <chrono>

namespace kestrov {

// A time-out in seconds as a QTimer interval: none below zero (NaN counts as zero), rounded up to
// whole milliseconds, and at most what a QTimer holds (about 24 days), infinity included.
std::chrono::milliseconds timerInterval(double seconds);

} // namespace kestrov
