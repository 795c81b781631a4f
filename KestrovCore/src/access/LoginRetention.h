#pragma once

#include "collection/CollectionContext.h"
#include "collection/RetentionAppendMemory.h"
#include "model/RetentionStats.h"
#include "model/SSHAuthEvent.h"
#include "servers/ServerConfig.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// Appends the pass's notable login events to the server's retention folder (one JSON-lines file per
// UTC day, held under the context's size cap by dropping the oldest days) and reads back the folder's
// state. `serverCountry` is the country code of the server's own public address, if known. Only
// events that are new or changed since the last append for this server go out (the context's
// retention memory); a pass with none still trims and measures the folder. Never fails: any error
// gives absent statistics. Never blocks the caller; the future finishes on a pool thread.
QFuture<std::optional<RetentionStats>> persistRetention(const CollectionContext& context,
                                                        const QList<SSHAuthEvent>& events,
                                                        const std::optional<QString>& serverCountry,
                                                        const ServerConfig& server);

// The parts of the store, in the order a pass uses them.

// The retention folder and its fallback in the home folder of the account the script runs as.
inline constexpr char16_t retentionSystemFolder[] = u"/var/lib/oriv-danth/traffic";
inline constexpr qint64 defaultRetentionCapBytes = 10737418240;
// A raw log line is cut to this many UTF-8 bytes before it is stored.
inline constexpr qsizetype retentionRawLineLimitBytes = 1024;
// The events of one script, counted as their bytes on its standard input; larger payloads go out in
// several scripts, one after the other.
inline constexpr qsizetype retentionChunkBudgetBytes = 65536;

// Routine logins are not kept: a successful login scoring below 0.3 whose country is unknown, or
// the server's own, or when the server's country is unknown. Every other event is notable.
bool isNotableLoginEvent(const SSHAuthEvent& event, const std::optional<QString>& serverCountry);

// The event as one compact JSON line with whole-second UTC dates, its raw line cut to
// retentionRawLineLimitBytes; none when it cannot be written (a number that is not finite, text that
// is not valid UTF-16).
std::optional<QString> retentionLine(const SSHAuthEvent& event);

// The lines split into runs of at most `budgetBytes` as retentionChunkBudgetBytes counts them, in
// order; at least one (empty) run. A line that alone exceeds the budget is left out.
QList<QList<RetentionLine>> retentionChunks(const QList<RetentionLine>& lines,
                                            qsizetype budgetBytes = retentionChunkBudgetBytes);

// The script that appends the lines it reads on its standard input after the line `mark` (see
// retentionInput) to today's day file (the system folder, else the home folder; files 0600, folders
// 0700), deletes the oldest day files while the folder is above `capBytes`, and reports: the marker
// "__KESTROV_RETENTION__" and the lines path=, size=, cap=, count=, oldest=, newest=, evicted= and
// appended= (0 when the append failed). When neither folder can be written it prints only
// "__KESTROV_RETENTION_DENIED__". The login records never travel on a command line, which every
// account of the server can read in the process list; what precedes the mark (a sudo password that
// sudo did not read) is passed over.
QString retentionScript(qint64 capBytes, const QString& mark);

// The script's standard input: `mark` (a fresh RandomToken) on a line of its own, then the lines.
QString retentionInput(const QList<RetentionLine>& lines, const QString& mark);

// The statistics of a script's report; the "denied" record when only the denied marker is there;
// none for output with neither marker. Text before the marker is ignored.
std::optional<RetentionStats> parseRetentionOutput(QStringView output);

} // namespace kestrov
