#pragma once

#include <QtGlobal>
#include <QtNumeric>

#include <limits>

namespace kestrov {

// Attempt counts come from servers unchecked: a sum of huge ones stops at the 64-bit limit instead of overflowing.
inline qint64 saturatingSum(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (qAddOverflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

} // namespace kestrov
