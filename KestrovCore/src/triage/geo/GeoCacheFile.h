#pragma once

#include "triage/geo/ResolvedGeo.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

namespace kestrov {

// One remembered answer and when it was stored; its age is judged by `resolvedAt`, not by the
// record's own date.
struct GeoCacheEntry {
    ResolvedGeo geo{};
    QDateTime resolvedAt{};

    bool operator==(const GeoCacheEntry&) const = default;
};

using GeoCacheEntries = QHash<QString, GeoCacheEntry>;

// The geolocation cache file "geo-cache.json" in the program's support folder:
// {"schema": 2, "entries": {"<ip>": {"geo": {...}, "resolvedAt": <seconds>}}}, every date at both
// levels a number of seconds since 2001-01-01 00:00:00 UTC.
namespace GeoCacheFile {

// The file's path; the folder is created first when it is missing.
QString path();

// Every entry of the file, as stored. None when the file is missing or unreadable. A file that does
// not decode, or has another schema, is deleted, and gives none.
std::optional<GeoCacheEntries> load();

// Replaces the file atomically with all `entries`; a failure leaves the old file, and is ignored.
void save(const GeoCacheEntries& entries);

// The bytes of the file for `entries`, and the entries of those bytes (none for a file that does not
// decode or has another schema).
QByteArray encode(const GeoCacheEntries& entries);
std::optional<GeoCacheEntries> decode(const QByteArray& bytes);

} // namespace GeoCacheFile

} // namespace kestrov
