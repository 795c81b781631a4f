#include "text/CheckedNumber.h"

#include <cmath>

namespace kestrov {

std::optional<qint64> checkedInt64(double value)
{
    // 2^63 is exactly representable as a double; every double below it and at or above -2^63 fits.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(value) || value >= limit || value < -limit)
        return std::nullopt;
    return static_cast<qint64>(value);
}

qint64 checkedInt64(double value, qint64 fallback)
{
    return checkedInt64(value).value_or(fallback);
}

} // namespace kestrov
