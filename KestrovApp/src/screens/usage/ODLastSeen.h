#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace kestrov {

// What a server's "last login" line says about when the user was last here: the login moment and the whole days
// since, or nothing readable.
struct ODLastSeen {
    std::optional<QDateTime> date; // none: unknown
    qint64 daysAgo = 0;

    static ODLastSeen unknown() { return {}; }
    static ODLastSeen seen(const QDateTime& date, qint64 daysAgo) { return {date, daysAgo}; }
    bool isSeen() const { return date.has_value(); }

    // today, yesterday, 5d ago, 4w ago, 12mo ago, 2y ago; none when unknown.
    std::optional<QString> shortLabel() const;

    bool operator==(const ODLastSeen&) const = default;
};

// Reads the login stamp out of a line in the style of `last` ("mara pts/0 10.0.0.5 Sun Mar  1 09:12:44 2026 ...").
namespace ODLastSeenParser {

// The first stamp of weekday, month, day, time and year anywhere in `text`, read in the local time zone against
// `now`; a stamp in the future counts as 0 days ago.
ODLastSeen parse(const std::optional<QString>& text, const QDateTime& now);

// One stamp "Sun Mar 1 09:12:44 2026" (single spaces) as a local date and time. English names only; the weekday must
// be one, but the date decides when it names another day. A local time a clock change skips reads as the first
// valid minute after it. None for an unknown name or an impossible date or time.
std::optional<QDateTime> readStamp(const QString& stamp);

} // namespace ODLastSeenParser

} // namespace kestrov
