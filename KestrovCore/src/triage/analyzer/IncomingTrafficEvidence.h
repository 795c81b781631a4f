#pragma once

#include "json/JsonFields.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// What is known about one inbound remote address: its reverse name and web answer (ConnectionEnricher),
// country and network operator (IPGeoResolver) and the probed ports that accepted a connection.
struct IncomingTrafficEvidence {
    QString ip{}; // as passed in
    std::optional<QString> hostname{};
    std::optional<QString> countryName{};
    std::optional<QString> asnLabel{};
    std::optional<QString> pageTitle{};
    std::optional<QString> server{};
    std::optional<int> httpStatus{};
    bool isHTTPS = false; // false without an enrichment
    QList<int> openPorts{}; // ascending
    QDateTime collectedAt{};

    bool operator==(const IncomingTrafficEvidence&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("ip", s.ip);
        f.optional("hostname", s.hostname);
        f.optional("countryName", s.countryName);
        f.optional("asnLabel", s.asnLabel);
        f.optional("pageTitle", s.pageTitle);
        f.optional("server", s.server);
        f.optional("httpStatus", s.httpStatus);
        f.required("isHTTPS", s.isHTTPS);
        f.required("openPorts", s.openPorts);
        f.required("collectedAt", s.collectedAt);
    }
    KESTROV_JSON_RECORD(IncomingTrafficEvidence)
};

} // namespace kestrov
