#pragma once

#include "model/AppSnapshot.h"

namespace kestrov {

// The demo snapshot in the collector's place, for a store that shows a lab without any server. It
// keeps nothing; each call makes the snapshot of its tick afresh.
class MockTelemetryFactory {
public:
    AppSnapshot snapshot(qint64 tick) const;
};

} // namespace kestrov
