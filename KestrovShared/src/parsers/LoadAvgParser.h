#pragma once

#include <QList>
#include <QStringView>

namespace kestrov {

// Reads /proc/loadavg.
namespace LoadAvgParser {

// The numbers among the first three blank-separated parts (the 1, 5 and 15 minute averages), in order.
QList<double> parse(QStringView text);

} // namespace LoadAvgParser

} // namespace kestrov
