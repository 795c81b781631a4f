#pragma once

#include "design/components/ODKPITile.h"
#include "model/AppSnapshot.h"

#include <QColor>

#include <functional>
#include <optional>
#include <utility>

namespace kestrov {

// One trend card of the GPU sheet: its title, caption, tint, points and fixed range (none: the series' own).
struct ODGPUTrend {
    QString title;
    QString caption;
    QColor tint;
    QList<double> series;
    std::optional<std::pair<double, double>> range;
    bool operator==(const ODGPUTrend&) const = default;
    // Fewer than two points draw no line: the card says the telemetry is still being gathered.
    bool isGathering() const { return series.size() < 2; }
};

// One insight: a label, a value in its tint and the sentence that explains it.
struct ODGPUInsight {
    QString label;
    QString value;
    QColor tint;
    QString detail;
    bool operator==(const ODGPUInsight&) const = default;
};

// One row of the processes card, its cells left to right.
struct ODGPUProcessLine {
    QString id;
    QString pid;
    QString owner;
    QString command;
    QString cpu;
    QString memory;
    bool operator==(const ODGPUProcessLine&) const = default;
};

// The texts, colours and lists of the GPU detail sheet as pure functions of the records it is handed.
namespace GPUDetailFigures {

// "GPU 3 · NVIDIA A100" and "gpu01 · PCIe Gen4 x16" (just "gpu01" without a known link).
QString title(const GPUStat& gpu);
QString subtitle(const ServerSummary& server, const GPUStat& gpu);

// One reading of the GPU with `gpu`'s index on `server`, found by its identifier (so whatever it was called then, and
// never another server of its name), in every snapshot of `history` (oldest first) that holds it; snapshots without
// it leave no gap.
QList<double> series(const QList<AppSnapshot>& history,
                     const ServerSummary& server,
                     qint64 gpuIndex,
                     const std::function<double(const GPUStat&)>& reading);

// Whether another of `servers` (the snapshot's) has `server`'s name. A process row names its server only by name,
// so then the rows of the two cannot be told apart.
bool sharesItsName(const ServerSummary& server, const QList<ServerSummary>& servers);
// The processes of `server` that `gpu` may hold (GPUStat::mayHold), largest first; equal ones keep their order. None
// when another of `servers` shares its name: they might be the other server's.
QList<ProcessStat> gpuProcesses(const QList<ProcessStat>& allProcesses,
                                const GPUStat& gpu,
                                const ServerSummary& server,
                                const QList<ServerSummary>& servers);
// What the processes card says when it lists none.
QString noProcessesText(const ServerSummary& server, const QList<ServerSummary>& servers);

// Utilisation, VRAM, temperature and power, then SM clock, ECC errors and fan speed where the GPU reports them.
QList<ODKPITile> tiles(const GPUStat& gpu);

// Utilisation (fixed 0...100), temperature and power draw over the history.
QList<ODGPUTrend> trends(const GPUStat& gpu, const QList<AppSnapshot>& history, const ServerSummary& server);

// At 80 °C or more.
bool isHot(const GPUStat& gpu);
// Drawing at least 95 % of a positive power limit (anything above the limit counts).
bool isNearPowerLimit(const GPUStat& gpu);
QString throttleMessage(const GPUStat& gpu);
// Throttle risk, VRAM pressure and utilisation per watt.
QList<ODGPUInsight> insights(const GPUStat& gpu);

ODGPUProcessLine processLine(const ProcessStat& process);

} // namespace GPUDetailFigures

} // namespace kestrov
