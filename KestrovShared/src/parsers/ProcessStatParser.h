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

// One row per line with ten fields and integer pid and ppid, in line order; every row carries
// `serverName` and `capturedAt`.
QList<ProcessStat> parse(QStringView text, const QString& serverName, const QDateTime& capturedAt);

} // namespace ProcessStatParser

} // namespace kestrov
