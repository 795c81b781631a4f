#pragma once

#include <QString>

namespace kestrov {

// How much of a server's network the summary reads and keeps, so that the snapshot, its history and
// its cache stay small. Totals, insights and the reading are taken over all that was read.
namespace NetworkLimits {

constexpr qsizetype addressSummaryLength = 90; // characters of one interface's addresses
constexpr qsizetype socketAddressLength = 120; // characters of a socket's local or remote address
constexpr qsizetype socketRowsRead = 80;
constexpr qsizetype interfacesKept = 16;
constexpr qsizetype socketsKept = 40;
constexpr qsizetype insightsKept = 6;

// The text when it has at most `length` characters (as a reader counts them: grapheme clusters);
// otherwise its first length - 1 characters and "…", so exactly `length`.
QString cappedText(const QString& text, qsizetype length);

} // namespace NetworkLimits

} // namespace kestrov
