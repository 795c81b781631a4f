#pragma once

#include "json/JsonFields.h"

#include <QString>

namespace kestrov {

// One thermal reading of a server.
struct CPUTemperature {
    QString label{};
    double celsius = 0;

    QString id() const { return label; }

    bool operator==(const CPUTemperature&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("label", s.label);
        f.required("celsius", s.celsius);
    }
    KESTROV_JSON_RECORD(CPUTemperature)
};

} // namespace kestrov
