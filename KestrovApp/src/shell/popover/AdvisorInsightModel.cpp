#include "shell/popover/AdvisorInsightModel.h"

namespace kestrov {

AdvisorInsightModel AdvisorInsightModel::make(const AppSnapshot& snapshot)
{
    AdvisorInsightModel model;
    model.users = FSUserAggregate::fold(snapshot);
    model.recommendations = AdvisorRecommendation::make(snapshot, model.users);
    return model;
}

} // namespace kestrov
