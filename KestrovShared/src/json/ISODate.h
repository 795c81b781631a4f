#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// ISO-8601 in whole seconds: "2026-03-01T12:00:05Z". Writing converts to UTC and drops any fraction.
QString isoDateText(const QDateTime& date);

// Reads "YYYY-MM-DDTHH:MM:SS" followed by "Z" or a "+HH:MM"/"-HH:MM" offset. A fraction of a second,
// a missing zone or any other form is no date, so a cache written with fractions never reads back.
std::optional<QDateTime> parseISODate(QStringView text);

// The date `seconds` after 1970-01-01 00:00:00 UTC, at millisecond precision; none when out of range.
std::optional<QDateTime> dateFromSecondsSince1970(double seconds);

} // namespace kestrov
