#pragma once

#include "model/ProcessStat.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

namespace kestrov {

// Reads a header-less ps table whose ten columns are pid, ppid, user, stat, pcpu, pmem, etime, rss,
// comm and args, in this order, and names the kind of each process.
namespace ProcessStatParser {

// The columns the collector asks Linux's ps for, in the order the parser reads them. Their fixed widths put
// the end of comm's 15 characters at a known distance from the end of pmem, whatever blanks the process
// gave its name; a value wider than its column (procps can print an elapsed time of thousands of millions
// of days) only moves the start of the columns after it until their padding took the overflow back.
inline constexpr char psColumns[] = "pid=,ppid=,user:32=,stat:8=,pcpu:8=,pmem:6=,etime:16=,rss:12=,comm:15=,args=";

// One row per line with ten fields and integer pid and ppid, in line order; every row carries
// `serverName` and `capturedAt`. A row in the layout of psColumns (etime and rss right-aligned in
// their columns, comm's column followed by a blank) has its executable read by position, up to the end
// of comm's column; any other row (another ps, a table typed by hand), or one whose name an overflow
// pushed past that end, is split at blanks.
QList<ProcessStat> parse(QStringView text, const QString& serverName, const QDateTime& capturedAt);

} // namespace ProcessStatParser

} // namespace kestrov
