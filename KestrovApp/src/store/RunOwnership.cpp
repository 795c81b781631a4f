#include "store/RunOwnership.h"

#include "runs/TrainingRuns.h"

namespace kestrov::RunOwnership {

QStringView namedOwner(const TrainingRun& run)
{
    static constexpr QStringView separator = u" \u00B7 ";
    const qsizetype at = run.name.indexOf(separator);
    return at < 0 ? QStringView(run.name) : QStringView(run.name).first(at);
}

bool isPerUser(const TrainingRun& run)
{
    return run.hyperparameters.contains(TrainingRuns::anchorPIDKey.toString());
}

} // namespace kestrov::RunOwnership
