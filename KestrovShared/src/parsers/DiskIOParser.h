#pragma once

#include "model/DiskIORate.h"

#include <QList>
#include <QStringView>

namespace kestrov {

// Reads two /proc/diskstats samples taken one interval apart, between the marker lines
// "---DPRE---", "---DMID---" and "---DEND---".
namespace DiskIOParser {

// One rate per device found in both samples with traffic in either direction, busiest first.
// Loop and RAM devices are left out.
QList<DiskIORate> parse(QStringView text, double sectorSizeBytes, double intervalSeconds);

} // namespace DiskIOParser

} // namespace kestrov
