#pragma once

#include "json/JsonFields.h"
#include "model/SharedEnums.h"

#include <QString>

#include <optional>

namespace kestrov {

// Where one user's sessions come from, with the reasoning behind its classification.
struct ConnectionSource {
    QString source{};
    QString displayName{};
    ConnectionSourceKind kind = ConnectionSourceKind::unknown;
    double vpnProbability = 0;
    QString evidence{};
    bool isCurrent = false;
    std::optional<QString> countryCode{};
    std::optional<QString> countryName{};
    std::optional<QString> countryFlag{};
    std::optional<QString> networkLabel{};

    // source + "-" + kind's wire value + "-" + "true"/"false": "10.0.0.5-private_network-true".
    // Two sources may share it and still differ.
    QString id() const;

    bool operator==(const ConnectionSource&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("source", s.source);
        f.required("displayName", s.displayName);
        f.required("kind", s.kind);
        f.required("vpnProbability", s.vpnProbability);
        f.required("evidence", s.evidence);
        f.required("isCurrent", s.isCurrent);
        f.optional("countryCode", s.countryCode);
        f.optional("countryName", s.countryName);
        f.optional("countryFlag", s.countryFlag);
        f.optional("networkLabel", s.networkLabel);
    }
    KESTROV_JSON_RECORD(ConnectionSource)
};

} // namespace kestrov
