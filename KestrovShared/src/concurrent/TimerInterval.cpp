#include "concurrent/TimerInterval.h"

#include "text/CheckedNumber.h"

#include <cmath>
#include <limits>

namespace kestrov {

std::chrono::milliseconds timerInterval(double seconds)
{
    constexpr double longest = std::numeric_limits<int>::max();
    const double ms = std::ceil(seconds * 1000.0);
    if (!(ms > 0))
        return std::chrono::milliseconds(0);
    if (ms >= longest)
        return std::chrono::milliseconds(static_cast<qint64>(longest));
    return std::chrono::milliseconds(checkedInt64(ms, 0));
}

} // namespace kestrov
