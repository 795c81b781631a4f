#pragma once

#include "json/JsonFields.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kestrov {

// One coarse geolocation answer for a public IPv4 address.
struct ResolvedGeo {
    double lat = 0;
    double lon = 0;
    std::optional<QString> countryCode{}; // never empty when it comes from the batch service
    std::optional<QString> countryName{}; // never empty when it comes from the batch service
    std::optional<QString> asnLabel{}; // the network operator: provider or autonomous-system name
    QString source{}; // "ip-api" (batch service) or "ipinfo" (single-address service)
    QDateTime resolvedAt{}; // when the record was built from the service's answer

    bool operator==(const ResolvedGeo&) const = default;

    // Dates in the record's usual form; the geolocation cache file passes its own date codec.
    template <class F, class S, class DateCodec = JsonCodec<QDateTime>>
    static void jsonFields(F& f, S& s, DateCodec dates = {})
    {
        f.required("lat", s.lat);
        f.required("lon", s.lon);
        f.optional("countryCode", s.countryCode);
        f.optional("countryName", s.countryName);
        f.optional("asnLabel", s.asnLabel);
        f.required("source", s.source);
        f.required("resolvedAt", s.resolvedAt, dates);
    }
    KESTROV_JSON_RECORD(ResolvedGeo)
};

} // namespace kestrov
