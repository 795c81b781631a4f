#pragma once

#include "json/JsonFields.h"

#include <QDateTime>
#include <QString>

namespace kestrov {

// One user's account in the fair-share ledger. In the ledger file its dates are seconds since
// 2001-01-01 UTC, as every date there is.
struct FairShareEntry {
    QString username{}; // exactly as the snapshot spells it
    double gpuHoursTotal = 0; // credited since the entry was made; never decreases
    double gpuHours7d = 0; // credited within the last seven days
    QDateTime lastObservedAt{}; // the last ingest that credited the user
    qint64 activeTicks = 0; // ingests that credited the user

    // A fresh account: no hours, no ticks, last observed `now`.
    static FairShareEntry fresh(const QString& username, const QDateTime& now)
    {
        return {.username = username, .lastObservedAt = now};
    }

    bool operator==(const FairShareEntry&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("username", s.username);
        f.required("gpuHoursTotal", s.gpuHoursTotal);
        f.required("gpuHours7d", s.gpuHours7d);
        f.required("lastObservedAt", s.lastObservedAt, SecondsSince2001{});
        f.required("activeTicks", s.activeTicks);
    }
    KESTROV_JSON_RECORD(FairShareEntry)
};

} // namespace kestrov
