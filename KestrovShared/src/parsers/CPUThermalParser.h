#pragma once

#include "model/CPUTemperature.h"

#include <QList>
#include <QStringView>

namespace kestrov {

// Reads one line per thermal zone: the zone's type, a tab, and its temperature in millidegrees Celsius.
namespace CPUThermalParser {

// One reading per readable line strictly between -50 and 200 °C, in line order; equal labels stay apart.
QList<CPUTemperature> parse(QStringView text);

} // namespace CPUThermalParser

} // namespace kestrov
