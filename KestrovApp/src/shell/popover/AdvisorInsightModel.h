#pragma once

#include "insight/FSUserAggregate.h"
#include "model/AppSnapshot.h"
#include "shell/popover/AdvisorRecommendation.h"

#include <QList>

namespace kestrov {

// The popover's picture of one snapshot: its accounts, most GPU memory first, and the advice drawn from them.
struct AdvisorInsightModel {
    QList<FSUserAggregate> users;
    QList<AdvisorRecommendation> recommendations;

    static AdvisorInsightModel make(const AppSnapshot& snapshot);

    bool operator==(const AdvisorInsightModel&) const = default;
};

} // namespace kestrov
