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

// Far more than seven days of answers take.
inline constexpr qint64 largestFileBytes = qint64(16) << 20;

// The file's path; the folder is created first when it is missing.
QString path();

// Every entry of the file, as stored. None when the file is missing or unreadable. The file is read
// only as a regular file of its own and of at most largestFileBytes: a link, pipe, device or larger
// file is refused with a log line and left as it is. A file that does not decode, or has another
// schema, is moved aside to "geo-cache.json.unreadable" (replacing an older one), and gives none.
std::optional<GeoCacheEntries> load();

// Replaces the file atomically with all `entries`; a failure leaves the old file, and is ignored.
void save(const GeoCacheEntries& entries);

// The bytes of the file for `entries`, and the entries of those bytes (none for a file that does not
// decode or has another schema).
QByteArray encode(const GeoCacheEntries& entries);
std::optional<GeoCacheEntries> decode(const QByteArray& bytes);

} // namespace GeoCacheFile

} // namespace kestrov
