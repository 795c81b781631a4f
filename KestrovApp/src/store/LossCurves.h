#pragma once

#include "model/AppSnapshot.h"
#include "model/TrainingMetric.h"

#include <QList>

namespace kestrov {

// A run's loss curve across passes. A pass reads only the end of a training's log, so the points that
// scrolled out of it are kept from the passes before, as long as the run keeps its identity. Pure.
namespace LossCurves {

// The most points a run keeps.
inline constexpr qsizetype pointsKept = 240;

// The kept points followed by the fresh ones, keyed by step: the longest end of `kept` that the fresh points begin
// with again (the same steps, whatever their values now; for points without a step, the same losses) is replaced by
// them. Fresh points that read nothing kept follow it, also when their steps go back (a training resumed from a
// checkpoint): that starts another stretch of the curve and moves no step; no step is made up. Points without a step
// are numbered on from the last one kept. The last pointsKept points.
QList<TrainingMetric> joined(const QList<TrainingMetric>& kept, QList<TrainingMetric> fresh);

// `collected` with the loss curve of every run that reports a loss joined to the one the same run (the same id)
// had in `previous`.
AppSnapshot carried(const AppSnapshot& previous, AppSnapshot collected);

} // namespace LossCurves

} // namespace kestrov
