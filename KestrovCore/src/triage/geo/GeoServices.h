#pragma once

#include "time/Clock.h"
#include "triage/geo/ResolvedGeo.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace kestrov {

// Where the two outside geolocation services answer. Tests point both at loopback stand-ins.
struct GeoEndpoints {
    // POST <batch>?fields=... with a JSON array of {"query": ip}; up to 100 addresses at once. The
    // free batch service speaks plain HTTP only; the addresses it sees are public peers, and its
    // answers are read as untrusted typed data.
    QUrl batch{QStringLiteral("http://ip-api.com/batch")};
    // GET <single>/<ip>/json, one address at a time.
    QUrl single{QStringLiteral("https://ipinfo.io")};
};

// The requests to the geolocation services and the reading of their answers. A failed request, a
// status other than 200 or an answer of another shape gives no record; nothing fails outward.
namespace GeoServices {

// One batch request for `ips` (6 s time-out). Records under the "query" text each answer echoes; a
// later answer for the same query replaces an earlier one. The future finishes on the triage thread.
QFuture<QHash<QString, ResolvedGeo>> batch(const QUrl& endpoint, const QStringList& ips, const Clock& clock);

// One single-address request (4 s time-out). The future finishes on the triage thread.
QFuture<std::optional<ResolvedGeo>> single(const QUrl& base, const QString& ip, const Clock& clock);

// The batch request's body: [{"query": ip}, ...] in the order given.
QByteArray batchBody(const QStringList& ips);

// A batch answer: an array of objects, each with "status" "success", a "query" text and "lat" and
// "lon" numbers; empty texts count as absent, and "isp" is preferred to "as" as the operator's
// label. Source "ip-api". Anything but an array of objects gives no records.
QHash<QString, ResolvedGeo> readBatch(const QByteArray& body, const QDateTime& now);

// A single-address answer: an object whose "loc" text holds exactly two numbers between commas,
// with "country" as both country fields and "org" as the operator's label. Source "ipinfo".
std::optional<ResolvedGeo> readSingle(const QByteArray& body, const QDateTime& now);

} // namespace GeoServices

} // namespace kestrov
