#pragma once

#include "model/TrainingRun.h"

namespace kestrov {

// Whether a run reports training figures (a loss or hyperparameters) rather than being a plain GPU
// workload; the runs screen and the dashboard choose their view from it.
bool odHasTrainingSignal(const TrainingRun& run);

} // namespace kestrov
