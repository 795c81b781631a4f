#include "collector/MockTelemetryFactory.h"

#include "sample/SampleData.h"

namespace kestrov {

AppSnapshot MockTelemetryFactory::snapshot(qint64 tick) const
{
    return SampleData::snapshot(tick);
}

} // namespace kestrov
