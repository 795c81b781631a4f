#pragma once

#include "model/GPUProcessStat.h"

#include <QList>
#include <QStringView>

namespace kestrov {

// Reads nvidia-smi's compute-apps CSV query (pid, process_name, used_memory, gpu_bus_id).
namespace GPUProcessStatParser {

// One GPUProcessStat per line with at least three columns and an integer pid, in line order. A line
// that ends in a bus id is read from the right, so a comma in an executable's path stays in the name.
QList<GPUProcessStat> parse(QStringView text);

} // namespace GPUProcessStatParser

} // namespace kestrov
