#include "events/LabDanthEventKind.h"

namespace kestrov {

bool isAnomaly(LabDanthEventKind kind)
{
    return kind >= LabDanthEventKind::anomalyOOM && kind <= LabDanthEventKind::anomalyProcessDisappeared;
}

} // namespace kestrov
