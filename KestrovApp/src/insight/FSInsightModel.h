#pragma once

#include "insight/FSUserAggregate.h"
#include "model/AppSnapshot.h"

#include <QList>

namespace kestrov {

// The students overview's picture of one snapshot: one aggregate per account, most GPU memory first,
// folded exactly as the menu bar's advisor folds it. Pure: built afresh from each snapshot.
struct FSInsightModel {
    QList<FSUserAggregate> users;

    explicit FSInsightModel(const AppSnapshot& snapshot)
        : users(FSUserAggregate::fold(snapshot))
    {
    }

    bool operator==(const FSInsightModel&) const = default;
};

} // namespace kestrov
