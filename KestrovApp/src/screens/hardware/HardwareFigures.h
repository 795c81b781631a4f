#pragma once

#include "model/AppSnapshot.h"

#include <QColor>
#include <QUuid>

#include <optional>

namespace kestrov {

// Which GPU's detail is open: a server by its record's identifier (names may repeat or be empty) and a GPU by its
// index, so the choice follows the same GPU through every later snapshot.
struct ODHardwareGPUKey {
    QUuid serverID;
    qint64 index = 0;
    bool operator==(const ODHardwareGPUKey&) const = default;
};

// The GPU a key names in one snapshot.
struct ODHardwareSelectedGPU {
    ServerSummary server;
    GPUStat gpu;
    bool operator==(const ODHardwareSelectedGPU&) const = default;
};

// One cell of a GPU card's stat grid: "temp" and its figure in its tint.
struct ODGPUStatCell {
    QString label;
    QString value;
    QColor tint;
    bool operator==(const ODGPUStatCell&) const = default;
};

// The texts and colours of the hardware screen's heading, server sections and GPU cards, as pure functions of the
// records, so the widgets only paint what these return.
namespace HardwareFigures {

// The refresh period the heading announces while the screen is counted; the store's own constant decides the pace.
inline constexpr double livePeriodSeconds = 0.75;

// "monitoring" while no hardware screen is counted, else "live · 0.75s".
QString headingTrailing(int liveHardwareViewers);

// "node1 · 4× NVIDIA A100 · PCIe Gen4 x16": the server, its GPUs (GPUModels::countAndModel: "2 GPU models" on a
// mixed server), and the first GPU's link; "node1 · no GPUs reporting" without GPUs.
QString eyebrowText(const ServerSummary& server);

// The first server with the key's identifier and its first GPU with the key's index; none when either is gone.
std::optional<ODHardwareSelectedGPU> selectedGPU(const AppSnapshot& snapshot,
                                                 const std::optional<ODHardwareGPUKey>& key);

// Red above 75 °C, amber above 68, else green.
QColor temperatureTint(double celsius);
// Used over total memory, limited to 0...1; 0 without a total.
double memoryFraction(const GPUStat& gpu);
// "38%", the gauge's label.
QString utilizationLabel(const GPUStat& gpu);
// "P2 · fan 45%", "—" for what the GPU does not report.
QString pstateFanText(const GPUStat& gpu);
// "12.3 / 80.0 G": MiB shown as GiB.
QString vramText(const GPUStat& gpu);
// temp and pwr, then sm and ecc, row by row.
QList<ODGPUStatCell> statCells(const GPUStat& gpu);
// "Open GPU 3 detail".
QString cardToolTip(const GPUStat& gpu);

} // namespace HardwareFigures

} // namespace kestrov
