#pragma once

#include "json/JsonFields.h"

#include <QString>

#include <optional>

namespace kestrov {

// One block device's read and write rates, in KiB per second.
struct DiskIORate {
    QString device{};
    double readKBps = 0;
    double writeKBps = 0;
    std::optional<double> utilizationPercent{};

    QString id() const { return device; }

    bool operator==(const DiskIORate&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("device", s.device);
        f.required("readKBps", s.readKBps);
        f.required("writeKBps", s.writeKBps);
        f.optional("utilizationPercent", s.utilizationPercent);
    }
    KESTROV_JSON_RECORD(DiskIORate)
};

} // namespace kestrov
