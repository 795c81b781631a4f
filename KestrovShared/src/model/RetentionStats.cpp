#include "model/RetentionStats.h"

#include <algorithm>

namespace kestrov {

double RetentionStats::fillFraction() const
{
    if (capBytes < 1)
        return 0;
    return std::min(static_cast<double>(sizeBytes) / static_cast<double>(capBytes), 1.0);
}

} // namespace kestrov
