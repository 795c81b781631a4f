#pragma once

#include "design/components/ODEmptyState.h"
#include "design/components/ODEyebrow.h"
#include "model/AppSnapshot.h"

#include <optional>

namespace kestrov {

// Which run the training throughput card shows, its throughput over the history and the card's form.
namespace ThroughputFigures {

// The runs warming up, running or stalled, in snapshot order.
QList<TrainingRun> activeRuns(const AppSnapshot& snapshot);
// The fastest active run with training figures; else the fastest active run; else the first run; else none.
// Among equal throughputs the first in snapshot order wins.
std::optional<TrainingRun> topRun(const AppSnapshot& snapshot);
// The run's throughput in each history sample that holds it, oldest first: its throughput when above 0, else its
// last metric's throughput; a sample without the run, or with neither, adds nothing.
QList<double> series(const TrainingRun& run, const QList<AppSnapshot>& history);

// The card: its caption, then the chart of `series` or, when it has fewer than two values, an empty state.
struct Card {
    ODEyebrowValue eyebrow;
    QList<double> series;
    std::optional<ODEmptyStateValue> empty; // none: the chart
    bool operator==(const Card&) const = default;
};
Card card(const AppSnapshot& snapshot, const QList<AppSnapshot>& history);

} // namespace ThroughputFigures

} // namespace kestrov
