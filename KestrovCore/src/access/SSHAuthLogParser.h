#pragma once

#include "model/SSHAuthEvent.h"

#include <QDateTime>
#include <QList>
#include <QStringView>

#include <optional>

namespace kestrov {

// The login events of an sshd log: one event per kind ("failed", "success", "invalid_user",
// "probe") and remote address, counting its lines, with the first and last time seen, the last line,
// the address's place from the built-in block table and a threat score from 0 to 1. Pure; any thread
// may call these.

// At most this many events leave the parser: those with the highest scores.
inline constexpr qsizetype maximumSSHAuthEvents = 150;

// The events of a log text (lines cut at line feeds), highest threat first; events of equal score in
// the order of their ids. Lines beginning with "__KESTROV" are never log lines. `now` places syslog
// times that carry no year.
QList<SSHAuthEvent> parseSSHAuthLog(QStringView log, const QDateTime& now);

// The time of a log line: an RFC 3339 time as its first word (with or without a fraction of a
// second), or a syslog time "Mar  1 08:15:30" in its first three words, read as UTC in the year of
// `now` (the year before when that would lie more than a day after `now`). The journal's form
// "Mar 01 08:15:30.123456" is read without its fraction. None for anything else.
std::optional<QDateTime> parseLineTimestamp(QStringView line, const QDateTime& now);

// The score of `count` lines of one kind: the kind's base (invalid_user 0.75, failed 0.55, probe 0.4,
// any other 0) plus 0.1 per tenfold count, that part at most 0.3, the whole at most 1.
double sshAuthThreatScore(QStringView type, qint64 count);

} // namespace kestrov
