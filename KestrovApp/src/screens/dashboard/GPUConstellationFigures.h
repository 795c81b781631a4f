#pragma once

#include "screens/dashboard/DashboardFigures.h"

#include <QColor>

#include <optional>

namespace kestrov {

// What the GPU constellation card shows: one bar per GPU of the lab, the lab's total draw and a line per server.
namespace GPUConstellationFigures {

// One GPU's bar: its figure above, its level colour and height, and its short label under it.
struct Bar {
    QString key; // the entry's identity
    double utilization = 0;
    QString figure; // "58%"
    QString label; // "G·0"
    bool operator==(const Bar&) const = default;
};

// "GPU Constellation · 2 devices".
QString eyebrowText(qsizetype devices);
// "Σ 551 W": the draw of every GPU of every server; none while no server was read.
std::optional<QString> powerText(const AppSnapshot& snapshot);
// "lab-a · 4× A100" (GPUModels::countAndModel), "lab-a · offline" for a server no pass could read, or "lab-a · no
// GPU telemetry" for a server read without GPUs.
QString serverSummary(const ServerSummary& server);

Bar bar(const ODDashGPUEntry& entry);
QList<Bar> bars(const AppSnapshot& snapshot);
// The level colour of a utilisation: red above 85, teal above 60, purple above 30, else the tertiary text.
QColor levelColor(double utilization);
// 6 pixels at 0 % to 94 at 100 %; a figure outside 0 to 100, or no number, is held to that range.
double barHeight(double utilization);

} // namespace GPUConstellationFigures

} // namespace kestrov
