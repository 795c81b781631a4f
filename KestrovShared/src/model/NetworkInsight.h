#pragma once

#include "json/JsonFields.h"
#include "model/SharedEnums.h"

#include <QString>

namespace kestrov {

// One short observation about a server's network, e.g. id "network-containers".
struct NetworkInsight {
    QString id{};
    AlertSeverity severity = AlertSeverity::info;
    QString title{};
    QString detail{};

    bool operator==(const NetworkInsight&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("id", s.id);
        f.required("severity", s.severity);
        f.required("title", s.title);
        f.required("detail", s.detail);
    }
    KESTROV_JSON_RECORD(NetworkInsight)
};

} // namespace kestrov
