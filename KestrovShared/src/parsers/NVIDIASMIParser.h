#pragma once

#include "model/GPUStat.h"

#include <QList>
#include <QStringView>

namespace kestrov {

// Reads the per-GPU CSV query of nvidia-smi (index, name, utilization.gpu, memory.used, memory.total,
// temperature.gpu, power.draw, power.limit, fan.speed, clocks.current.sm, clocks.current.memory,
// ecc.errors.uncorrected.aggregate.total, pcie.link.gen.current, pcie.link.width.current, pstate,
// pci.bus_id).
// Output printed with units or not-available markers reads the same as plain numbers.
namespace NVIDIASMIParser {

// One GPUStat per readable line, in line order; unreadable lines (a header among them) are skipped.
QList<GPUStat> parseCSV(QStringView text);

} // namespace NVIDIASMIParser

} // namespace kestrov
