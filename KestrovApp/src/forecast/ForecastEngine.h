#pragma once

#include "forecast/ForecastConfig.h"
#include "forecast/ForecastResult.h"
#include "model/AppSnapshot.h"

#include <QDateTime>
#include <QString>

namespace kestrov {

// A short-range forecast of GPU availability from one snapshot. Occupancy comes from the training
// runs: on each connected server the active runs (warming up, running, stalled), earliest started
// first, take its GPUs in list order, one each. A GPU is free when its run reports a positive ETA and
// that long has passed, otherwise when the average job length since the run started has. Pure: the
// same snapshot, configuration and time give the same result, on any thread.
namespace ForecastEngine {

ForecastResult forecast(const AppSnapshot& snapshot, const ForecastConfig& config, const QDateTime& now);

// "now" for no time (0, negatives, NaN); else 1m (anything under two minutes), 59m, 1h, 2h 30m, 25h.
QString formatDuration(double seconds);

// The date's "HH:mm" in the locale and time zone the process had when it first asked.
QString formatWallTime(const QDateTime& date);

} // namespace ForecastEngine

} // namespace kestrov
