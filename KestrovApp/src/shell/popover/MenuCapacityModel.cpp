#include "shell/popover/MenuCapacityModel.h"

#include "design/tokens/SystemPalette.h"
#include "text/NumberText.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kestrov::MenuCapacityModel {

namespace {

constexpr qsizetype shownGPUs = 4;
constexpr double kibPerGiB = 1048576.0;
constexpr double mibPerGiB = 1024.0;

template <class T, class Value>
double sumOf(const QList<T>& rows, Value value)
{
    return std::accumulate(rows.begin(), rows.end(), 0.0,
                           [&](double sum, const T& row) { return sum + double(std::invoke(value, row)); });
}

} // namespace

double cpuSum(const AppSnapshot& snapshot)
{
    return sumOf(snapshot.processes, &ProcessStat::cpuPercent);
}

double rssGB(const AppSnapshot& snapshot)
{
    return sumOf(snapshot.processes, &ProcessStat::residentMemoryKB) / kibPerGiB;
}

QString vramText(const AppSnapshot& snapshot)
{
    const QList<GPUStat> gpus = allGPUs(snapshot);
    return wholeNumberText(sumOf(gpus, &GPUStat::memoryUsedMB) / mibPerGiB) + u'/'
        + wholeNumberText(sumOf(gpus, &GPUStat::memoryTotalMB) / mibPerGiB) + QStringLiteral(" GB");
}

qint64 workloadCount(const AppSnapshot& snapshot)
{
    return std::ranges::count_if(snapshot.processes, [](const ProcessStat& p) {
        return p.kind != ProcessKind::system && p.kind != ProcessKind::other;
    });
}

QList<MenuCapacityCell> cells(const AppSnapshot& snapshot)
{
    const QString devices = deviceCountText(snapshot);
    return {
        {QStringLiteral("CPU Sum"), wholeNumberText(cpuSum(snapshot)) + u'%', QStringLiteral("all visible processes"),
         QStringLiteral("cpu.fill"), SystemPalette::orange},
        {QStringLiteral("RSS"), fixedDecimalText(rssGB(snapshot), 1) + QStringLiteral(" GB"),
         QStringLiteral("resident memory"), QStringLiteral("memorychip.fill"), SystemPalette::green},
        {QStringLiteral("GPU Load"), wholeNumberText(snapshot.averageGPUUtilization()) + u'%', devices,
         QStringLiteral("gauge.with.dots.needle.67percent"), SystemPalette::blue},
        {QStringLiteral("VRAM"), vramText(snapshot), QStringLiteral("allocated / total"),
         QStringLiteral("rectangle.stack.badge.person.crop"), SystemPalette::purple},
        {QStringLiteral("Power"), wholeNumberText(snapshot.totalPowerDrawW()) + QStringLiteral(" W"),
         QStringLiteral("GPU draw"), QStringLiteral("bolt.fill"), SystemPalette::yellow},
        {QStringLiteral("Workloads"), QString::number(workloadCount(snapshot)),
         QString::number(snapshot.activeProcessCount()) + QStringLiteral(" processes"),
         QStringLiteral("waveform.path.ecg"), SystemPalette::cyan},
    };
}

QList<FleetGPU> visibleEntries(const AppSnapshot& snapshot)
{
    return fleetGPUs(snapshot).mid(0, shownGPUs);
}

bool hasActiveUsage(const QList<FleetGPU>& visible)
{
    return std::ranges::any_of(visible, [](const FleetGPU& entry) {
        return entry.gpu.utilizationPercent >= 1.0 || entry.gpu.memoryUsedMB >= 256.0;
    });
}

QString deviceCountText(const AppSnapshot& snapshot)
{
    return QString::number(allGPUs(snapshot).size()) + QStringLiteral(" devices");
}

double barFraction(const GPUStat& gpu)
{
    const double fraction = gpu.utilizationPercent / 100.0;
    return std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
}

QColor barTint(const GPUStat& gpu)
{
    return gpu.utilizationPercent > 70 ? SystemPalette::green : SystemPalette::blue;
}

QString indexText(const GPUStat& gpu)
{
    return u'#' + QString::number(gpu.index);
}

QString rowHelp(const FleetGPU& entry)
{
    return entry.serverName + QStringLiteral(" GPU ") + QString::number(entry.gpu.index);
}

QString utilizationText(const GPUStat& gpu)
{
    return wholeNumberText(gpu.utilizationPercent) + u'%';
}

QString powerText(const GPUStat& gpu)
{
    return wholeNumberText(gpu.powerDrawW) + QStringLiteral(" W");
}

} // namespace kestrov::MenuCapacityModel
