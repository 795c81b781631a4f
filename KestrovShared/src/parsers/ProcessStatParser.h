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

// The columns the collector asks Linux's ps for, in the order the parser reads them. No column before
// comm can overflow its width (ps would then take the room from comm's padding), so comm is the 15
// characters after the blank that ends rss, whatever blanks the process gave its name.
inline constexpr char psColumns[] = "pid=,ppid=,user:32=,stat:8=,pcpu:8=,pmem:6=,etime:16=,rss:12=,comm:15=,args=";

// One row per line with ten fields and integer pid and ppid, in line order; every row carries
// `serverName` and `capturedAt`. A row in the layout of psColumns (rss right-aligned in its 12
// characters, comm's 15 followed by a blank) has its executable read by position; any other row
// (another ps, a table typed by hand) is split at blanks.
QList<ProcessStat> parse(QStringView text, const QString& serverName, const QDateTime& capturedAt);

} // namespace ProcessStatParser

} // namespace kestrov
