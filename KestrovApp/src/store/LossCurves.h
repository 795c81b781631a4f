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

// The kept points followed by the fresh ones, without the points both hold: the longest end of `kept` whose
// losses the fresh points begin with, in order, is read again by the fresh ones. Fresh steps that would not
// follow the kept ones (a log that prints no step numbers counts its tail from 1 on every pass) are moved on
// past them. The last pointsKept points.
QList<TrainingMetric> joined(const QList<TrainingMetric>& kept, QList<TrainingMetric> fresh);

// `collected` with the loss curve of every run that reports a loss joined to the one the same run (the same id)
// had in `previous`.
AppSnapshot carried(const AppSnapshot& previous, AppSnapshot collected);

} // namespace LossCurves

} // namespace kestrov
