#pragma once

#include "json/JsonFields.h"

#include <QString>

namespace kestrov {

// The threat verdict on one connection.
struct PacketThreatAnalysis {
    QString connectionKey{};
    double threatScore = 0;
    QString classification{}; // a level word such as "high", "medium", "low"
    QString ipRangeInfo{};
    QString reasoning{};

    QString id() const { return connectionKey; }

    bool operator==(const PacketThreatAnalysis&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("connectionKey", s.connectionKey);
        f.required("threatScore", s.threatScore);
        f.required("classification", s.classification);
        f.required("ipRangeInfo", s.ipRangeInfo);
        f.required("reasoning", s.reasoning);
    }
    KESTROV_JSON_RECORD(PacketThreatAnalysis)
};

} // namespace kestrov
