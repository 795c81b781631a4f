#pragma once

#include <chrono>
#include <functional>

namespace kestrov {

// A clock that never goes back, for periods and throttles: setting the wall clock back must not
// stall the refresh loop. Tests pass one they move by hand.
using MonotonicClock = std::function<std::chrono::milliseconds()>;

inline MonotonicClock steadyClock()
{
    return [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    };
}

} // namespace kestrov
