#pragma once

#include "fairshare/FairShareEntry.h"
#include "fairshare/ObservationBuckets.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace kestrov {

// Everything the fair-share ledger keeps between runs: the accounts, every credit of the last seven
// days and when it last changed. A plain value; copies share their lists until changed, so handing one
// to a writer thread costs nothing.
struct LedgerDocument {
    QList<FairShareEntry> entries{}; // most 7-day hours first after every ingest
    ObservationBuckets buckets{}; // oldest first
    QStringList bucketUsers{}; // the names the buckets point at; may hold names no bucket uses any more
    QDateTime lastUpdated{};
    double pollIntervalSeconds = 2.0; // written back as read; nothing computes with it

    // No accounts and no credits, made at `now`.
    static LedgerDocument emptyAt(const QDateTime& now) { return {.lastUpdated = now}; }

    bool operator==(const LedgerDocument&) const = default;
};

} // namespace kestrov
