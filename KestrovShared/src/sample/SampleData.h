#pragma once

#include "model/AppSnapshot.h"
#include "time/Clock.h"

namespace kestrov {

// A complete snapshot of a small sample lab, made without any server: two GPU servers, two training
// runs, six processes, an alert, lab events, usage, network, agent and sensor records. The live
// figures move smoothly with `tick`, so successive ticks show a lab in motion; every identity derives
// from a fixed key, so records keep their identity from tick to tick. It is also the fixture of the
// view tests, so its figures and texts are fixed.
namespace SampleData {

// Every point in time derives from one reading of `clock`, taken at the start of the call; two calls
// with the same tick and the same "now" give equal snapshots. Integer figures that grow with the tick
// (steps, checkpoint numbers, the ETA) saturate at the 64-bit limits instead of overflowing.
AppSnapshot snapshot(qint64 tick, const Clock& clock = systemClock());

} // namespace SampleData

} // namespace kestrov
