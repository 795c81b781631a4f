#pragma once

#include "model/SSHAuthEvent.h"

#include <QDateTime>
#include <QList>

namespace kestrov {

// One minute of the SSH sign-in histogram.
struct ODNMSSHBin {
    qint64 failed = 0;
    qint64 invalid = 0;
    qint64 success = 0;
    bool operator==(const ODNMSSHBin&) const = default;
};

// `buckets` one-minute bins ending at `now`, oldest first. Each source with a last-seen time inside the window
// spreads exactly its attempt count over the minutes from its first to its last sighting (both clamped to the
// window): every minute gets the count divided by the minutes, the earliest minutes one more for the remainder,
// so a minute may stay empty and the totals stay true. "failed", "invalid_user" and "success" fill their own
// counts; other types and sources without a last-seen time add nothing.
QList<ODNMSSHBin> odnmSSHHistogram(const QList<SSHAuthEvent>& events, const QDateTime& now, int buckets);

} // namespace kestrov
