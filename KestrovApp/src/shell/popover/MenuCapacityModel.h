#pragma once

#include "insight/FleetGPU.h"
#include "model/AppSnapshot.h"

#include <QColor>
#include <QList>
#include <QString>

namespace kestrov {

// One tile of the popover's capacity grid.
struct MenuCapacityCell {
    QString title{};
    QString value{};
    QString detail{};
    QString symbol{};
    QColor tint{};

    bool operator==(const MenuCapacityCell&) const = default;
};

// The figures of the popover's "Capacity" tab and of its "GPU Fleet" list, from the snapshot alone. Whole
// numbers are truncated toward zero; a figure with no whole number is written "—". Pure.
namespace MenuCapacityModel {

// Summed CPU share of every process row, every kind included (so it can pass 100 on a multi-core server).
double cpuSum(const AppSnapshot& snapshot);
// Summed resident memory of every process row in GB.
double rssGB(const AppSnapshot& snapshot);
// "<used>/<total> GB" over every GPU.
QString vramText(const AppSnapshot& snapshot);
// Process rows of training-type kinds (training, gpu, scheduler, notebook).
qint64 workloadCount(const AppSnapshot& snapshot);

// The six tiles in grid order: CPU Sum, RSS, GPU Load, VRAM, Power, Workloads.
QList<MenuCapacityCell> cells(const AppSnapshot& snapshot);

// The GPU list shows the first four GPUs, and only while one of those four is in use (1 % or more, or 256 MB
// or more): a busy fifth GPU does not bring it back.
QList<FleetGPU> visibleEntries(const AppSnapshot& snapshot);
bool hasActiveUsage(const QList<FleetGPU>& visible);
// "<n> devices", counting every GPU of the snapshot, shown or not.
QString deviceCountText(const AppSnapshot& snapshot);

// One GPU row: its bar's share (0...1; a reading above 100 % fills it), the bar's colour (green above 70 %),
// "#<index>", its help text "<server> GPU <index>", "<utilisation>%" and "<power> W".
double barFraction(const GPUStat& gpu);
QColor barTint(const GPUStat& gpu);
QString indexText(const GPUStat& gpu);
QString rowHelp(const FleetGPU& entry);
QString utilizationText(const GPUStat& gpu);
QString powerText(const GPUStat& gpu);

} // namespace MenuCapacityModel

} // namespace kestrov
