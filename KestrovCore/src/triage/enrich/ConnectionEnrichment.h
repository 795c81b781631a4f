#pragma once

#include "json/JsonFields.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kestrov {

// What one remote IPv4 address is: its reverse name and what a web server on it says about itself.
struct ConnectionEnrichment {
    QString ip{}; // as asked for; the cache key
    std::optional<QString> hostname{}; // absent when there is none or it equals the address
    std::optional<QString> pageTitle{}; // of "/" on the first scheme that answered, at most 120 characters
    std::optional<QString> server{}; // that answer's "Server" header
    std::optional<int> httpStatus{}; // that answer's status, whatever it is
    bool isHTTPS = false; // the answer came over HTTPS; false for plain HTTP or no answer
    QDateTime resolvedAt{};

    bool operator==(const ConnectionEnrichment&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("ip", s.ip);
        f.optional("hostname", s.hostname);
        f.optional("pageTitle", s.pageTitle);
        f.optional("server", s.server);
        f.optional("httpStatus", s.httpStatus);
        f.required("isHTTPS", s.isHTTPS);
        f.required("resolvedAt", s.resolvedAt);
    }
    KESTROV_JSON_RECORD(ConnectionEnrichment)
};

} // namespace kestrov
