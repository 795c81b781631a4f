#pragma once

#include "json/JsonFields.h"

#include <QString>

#include <optional>

namespace kestrov {

// The state of the server-side store of sign-in events: one file per UTC day ("%Y-%m-%d"), held
// under a byte cap by deleting the oldest days.
struct RetentionStats {
    qint64 sizeBytes = 0;
    qint64 capBytes = 0;
    qint64 dayFileCount = 0;
    std::optional<QString> oldestDay{};
    std::optional<QString> newestDay{};
    QString path{};
    std::optional<QString> lastEvictedDay{};
    qint64 appendedThisCycle = 0;

    // size / cap, at most 1; 0 when the cap is below 1 byte.
    double fillFraction() const;

    bool operator==(const RetentionStats&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("sizeBytes", s.sizeBytes);
        f.required("capBytes", s.capBytes);
        f.required("dayFileCount", s.dayFileCount);
        f.optional("oldestDay", s.oldestDay);
        f.optional("newestDay", s.newestDay);
        f.required("path", s.path);
        f.optional("lastEvictedDay", s.lastEvictedDay);
        f.required("appendedThisCycle", s.appendedThisCycle);
    }
    KESTROV_JSON_RECORD(RetentionStats)
};

} // namespace kestrov
