#include "screens/hardware/GPUDetailFigures.h"

#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"
#include "screens/dashboard/KPIBreakdowns.h"
#include "screens/hardware/HardwareFigures.h"
#include "text/NumberText.h"
#include "text/TextRules.h"

#include <algorithm>
#include <cmath>

namespace kestrov::GPUDetailFigures {

namespace {

double clamp01(double value)
{
    return std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
}

double powerRatio(const GPUStat& gpu)
{
    return gpu.powerLimitW > 0 ? clamp01(gpu.powerDrawW / gpu.powerLimitW) : 0;
}

QString celsiusText(double celsius)
{
    return fixedDecimalText(celsius, 0) + QStringLiteral("°C");
}

} // namespace

QString title(const GPUStat& gpu)
{
    return QStringLiteral("GPU ") + QString::number(gpu.index) + QStringLiteral(" · ") + gpu.name;
}

QString subtitle(const ServerSummary& server, const GPUStat& gpu)
{
    const std::optional<QString> link = gpu.pcieLinkText();
    return link ? server.name + QStringLiteral(" · ") + *link : server.name;
}

QList<double> series(const QList<AppSnapshot>& history,
                     const ServerSummary& chosen,
                     qint64 gpuIndex,
                     const std::function<double(const GPUStat&)>& reading)
{
    QList<double> values;
    for (const AppSnapshot& snapshot : history) {
        const auto server = std::ranges::find(snapshot.servers, chosen.id, &ServerSummary::id);
        if (server == snapshot.servers.end())
            continue;
        const auto gpu = std::ranges::find(server->gpus, gpuIndex, &GPUStat::index);
        if (gpu != server->gpus.end())
            values.append(reading(*gpu));
    }
    return values;
}

bool sharesItsName(const ServerSummary& server, const QList<ServerSummary>& servers)
{
    return std::ranges::any_of(
        servers, [&](const ServerSummary& other) { return other.id != server.id && other.name == server.name; });
}

QList<ProcessStat> gpuProcesses(const QList<ProcessStat>& allProcesses,
                                const GPUStat& gpu,
                                const ServerSummary& server,
                                const QList<ServerSummary>& servers)
{
    QList<ProcessStat> holders;
    if (sharesItsName(server, servers))
        return holders;
    for (const ProcessStat& process : allProcesses) {
        if (process.serverName == server.name && gpu.mayHold(process, server.gpus))
            holders.append(process);
    }
    std::ranges::stable_sort(holders, std::ranges::greater(), [](const ProcessStat& p) { return *p.gpuMemoryMB; });
    return holders;
}

QString noProcessesText(const ServerSummary& server, const QList<ServerSummary>& servers)
{
    if (sharesItsName(server, servers))
        return QStringLiteral("Another server is also named ") + server.name
            + QStringLiteral(", so the processes of the two cannot be told apart.");
    return QStringLiteral("No process is currently reporting GPU memory on this server.");
}

QList<ODKPITile> tiles(const GPUStat& gpu)
{
    const double drawShare = gpu.powerLimitW > 0 ? gpu.powerDrawW / gpu.powerLimitW : 0;
    QList<ODKPITile> tiles{
        {QStringLiteral("Utilization"), ODFmt::percent(gpu.utilizationPercent), QStringLiteral("%"),
         KPIBreakdowns::utilizationColor(gpu.utilizationPercent), gpu.utilizationPercent},
        {QStringLiteral("VRAM"), HardwareFigures::vramText(gpu), std::nullopt, ODColor::purple,
         HardwareFigures::memoryFraction(gpu) * 100},
        {QStringLiteral("Temperature"), celsiusText(gpu.temperatureC), std::nullopt,
         HardwareFigures::temperatureTint(gpu.temperatureC), clamp01(gpu.temperatureC / 100) * 100},
        {QStringLiteral("Power"),
         fixedDecimalText(gpu.powerDrawW, 0) + QStringLiteral(" / ") + fixedDecimalText(gpu.powerLimitW, 0),
         QStringLiteral("W"), gpu.powerLimitW > 0 && drawShare > 0.95 ? ODColor::red : ODColor::orange,
         powerRatio(gpu) * 100},
    };
    if (gpu.smClockMHz)
        tiles.append({QStringLiteral("SM Clock"), fixedDecimalText(*gpu.smClockMHz, 0), QStringLiteral("MHz"),
                      ODColor::textData, 0});
    if (gpu.eccErrorsTotal)
        tiles.append({QStringLiteral("ECC Errors"), QString::number(*gpu.eccErrorsTotal), std::nullopt,
                      *gpu.eccErrorsTotal < 1 ? ODColor::green : ODColor::red, 0});
    if (gpu.fanSpeedPercent)
        tiles.append({QStringLiteral("Fan Speed"), ODFmt::percent(*gpu.fanSpeedPercent), QStringLiteral("%"),
                      ODColor::teal, *gpu.fanSpeedPercent});
    return tiles;
}

QList<ODGPUTrend> trends(const GPUStat& gpu, const QList<AppSnapshot>& history, const ServerSummary& server)
{
    const auto over = [&](double GPUStat::*reading) {
        return series(history, server, gpu.index, [reading](const GPUStat& g) { return g.*reading; });
    };
    return {
        {QStringLiteral("Utilization"), ODFmt::percent(gpu.utilizationPercent) + u'%', ODColor::amber,
         over(&GPUStat::utilizationPercent), std::pair(0.0, 100.0)},
        {QStringLiteral("Temperature"), celsiusText(gpu.temperatureC),
         HardwareFigures::temperatureTint(gpu.temperatureC), over(&GPUStat::temperatureC), std::nullopt},
        {QStringLiteral("Power Draw"), fixedDecimalText(gpu.powerDrawW, 0) + u'W', ODColor::purple,
         over(&GPUStat::powerDrawW), std::nullopt},
    };
}

bool isHot(const GPUStat& gpu)
{
    return gpu.temperatureC >= 80;
}

bool isNearPowerLimit(const GPUStat& gpu)
{
    return gpu.powerLimitW > 0 && powerRatio(gpu) >= 0.95;
}

QString throttleMessage(const GPUStat& gpu)
{
    const bool hot = isHot(gpu);
    const bool near = isNearPowerLimit(gpu);
    if (hot && near)
        return QStringLiteral("Running hot AND near its power limit — throttling is likely.");
    if (hot)
        return QStringLiteral("Temperature is elevated — watch for thermal throttling.");
    if (near)
        return QStringLiteral("Drawing near its power limit — watch for power throttling.");
    return QStringLiteral("No throttle signal — temperature and power both have headroom.");
}

QList<ODGPUInsight> insights(const GPUStat& gpu)
{
    const bool elevated = isHot(gpu) || isNearPowerLimit(gpu);
    const double vram = HardwareFigures::memoryFraction(gpu) * 100;
    const QColor vramTint = vram > 90 ? ODColor::red : vram > 70 ? ODColor::amber : ODColor::green;
    const QString perWatt = gpu.powerDrawW > 0
        ? fixedDecimalText(gpu.utilizationPercent / gpu.powerDrawW, 2) + QStringLiteral(" %/W")
        : ODFmt::dash.toString();
    return {
        {QStringLiteral("Throttle risk"), elevated ? QStringLiteral("elevated") : QStringLiteral("nominal"),
         elevated ? ODColor::red : ODColor::green, throttleMessage(gpu)},
        {QStringLiteral("VRAM pressure"), QString::number(std::llround(vram)) + u'%', vramTint,
         HardwareFigures::vramText(gpu) + QStringLiteral(" in use.")},
        {QStringLiteral("Utilization per watt"), perWatt, ODColor::teal,
         QStringLiteral("Compute delivered per watt drawn — higher reads more efficient.")},
    };
}

ODGPUProcessLine processLine(const ProcessStat& process)
{
    const QString memory
        = process.gpuMemoryMB ? fixedDecimalText(*process.gpuMemoryMB / 1024, 1) + u'G' : ODFmt::dash.toString();
    return {process.id(),
            QString::number(process.pid),
            process.owner,
            TextRules::trimmedSpacesAndTabs(process.command).toString(),
            ODFmt::percent(process.cpuPercent) + QStringLiteral("% cpu"),
            memory};
}

} // namespace kestrov::GPUDetailFigures
