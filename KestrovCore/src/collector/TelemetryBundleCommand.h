#pragma once

#include "servers/ServerConfig.h"

#include <QSet>
#include <QString>
#include <QStringView>

namespace kestrov {

// The sectioned collection script of a server: a line that makes the marker token (MarkerSections.h),
// then every section's marker line with that token, then its tool's output.
// A missing tool leaves its section empty and the script still exits with 0. The process table is cut
// to the server's process limit (25 to 5000 rows, busiest first); the LOG section holds the last 120
// lines of the first log path, and stays empty without one.
// With a pass token (hex digits), every process the script runs while ps reads the table carries it
// on its command line: the shell (the script is its argument), ps and the program that cuts the table.
// This program's own processes on the server (OwnProcessTree) are then left out of the table before
// it is cut, and the PROCESSES section ends with the line "kestrov-pass <token> <pid> ...", which
// names those of them that carry the token (passProcessIDs reads it). Such a line is never a row of
// the table, whose rows begin with a number.
QString telemetryBundleCommand(const ServerConfig& server, const QString& passToken = QString());

// The bundle script's CPU_THERMAL, DISK_IO and LOADAVG sections alone, marker token first: how the
// sensors of a server are read when its agent's bundle carries none of them.
QString sensorsCommand();

inline constexpr char passProcessesTag[] = "kestrov-pass";

// The pids that the PROCESSES section's "kestrov-pass" line names for `passToken`; none without that
// line or for an empty token.
QSet<qint64> passProcessIDs(QStringView processesSection, QStringView passToken);

} // namespace kestrov
