#include "runs/TrainingSignal.h"

#include <algorithm>

namespace kestrov {

bool odHasTrainingSignal(const TrainingRun& run)
{
    return run.currentLoss.has_value() || !run.hyperparameters.isEmpty()
        || std::any_of(run.metrics.cbegin(), run.metrics.cend(),
                       [](const TrainingMetric& metric) { return metric.loss > 0; });
}

} // namespace kestrov
