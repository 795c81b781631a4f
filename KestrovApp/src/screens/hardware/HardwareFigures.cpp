#include "screens/hardware/HardwareFigures.h"

#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"
#include "insight/GPUModels.h"
#include "text/NumberText.h"

#include <algorithm>

namespace kestrov::HardwareFigures {

QString headingTrailing(int liveHardwareViewers)
{
    if (liveHardwareViewers < 1)
        return QStringLiteral("monitoring");
    return QStringLiteral("live · ") + fixedDecimalText(livePeriodSeconds, 2) + u's';
}

QString eyebrowText(const ServerSummary& server)
{
    if (server.gpus.isEmpty())
        return server.name + QStringLiteral(" · no GPUs reporting");
    QString text = server.name + QStringLiteral(" · ") + GPUModels::countAndModel(server.gpus);
    if (const std::optional<QString> link = server.gpus.first().pcieLinkText())
        text += QStringLiteral(" · ") + *link;
    return text;
}

std::optional<ODHardwareSelectedGPU> selectedGPU(const AppSnapshot& snapshot,
                                                 const std::optional<ODHardwareGPUKey>& key)
{
    if (!key)
        return std::nullopt;
    const auto server = std::ranges::find(snapshot.servers, key->serverID, &ServerSummary::id);
    if (server == snapshot.servers.end())
        return std::nullopt;
    const auto gpu = std::ranges::find(server->gpus, key->index, &GPUStat::index);
    if (gpu == server->gpus.end())
        return std::nullopt;
    return ODHardwareSelectedGPU{*server, *gpu};
}

QColor temperatureTint(double celsius)
{
    if (celsius > 75)
        return ODColor::red;
    if (celsius > 68)
        return ODColor::amber;
    return ODColor::green;
}

double memoryFraction(const GPUStat& gpu)
{
    if (!(gpu.memoryTotalMB > 0))
        return 0;
    const double fraction = gpu.memoryUsedMB / gpu.memoryTotalMB;
    // A reading that is no number fills nothing rather than reaching the painter.
    return std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
}

QString utilizationLabel(const GPUStat& gpu)
{
    return ODFmt::percent(gpu.utilizationPercent) + u'%';
}

QString pstateFanText(const GPUStat& gpu)
{
    const QString fan = gpu.fanSpeedPercent ? ODFmt::percent(*gpu.fanSpeedPercent) + u'%' : ODFmt::dash.toString();
    return gpu.pstate.value_or(ODFmt::dash.toString()) + QStringLiteral(" · fan ") + fan;
}

QString vramText(const GPUStat& gpu)
{
    return fixedDecimalText(gpu.memoryUsedMB / 1024, 1) + QStringLiteral(" / ")
        + fixedDecimalText(gpu.memoryTotalMB / 1024, 1) + QStringLiteral(" G");
}

QList<ODGPUStatCell> statCells(const GPUStat& gpu)
{
    const QString dash = ODFmt::dash.toString();
    ODGPUStatCell ecc{QStringLiteral("ecc"), dash, ODColor::textDim};
    if (gpu.eccErrorsTotal)
        ecc = {QStringLiteral("ecc"), QString::number(*gpu.eccErrorsTotal),
               *gpu.eccErrorsTotal > 0 ? ODColor::red : ODColor::green};
    return {
        {QStringLiteral("temp"), fixedDecimalText(gpu.temperatureC, 0) + QStringLiteral("°C"),
         temperatureTint(gpu.temperatureC)},
        {QStringLiteral("pwr"), fixedDecimalText(gpu.powerDrawW, 0) + u'W', ODColor::textData},
        {QStringLiteral("sm"), gpu.smClockMHz ? fixedDecimalText(*gpu.smClockMHz, 0) + QStringLiteral("MHz") : dash,
         ODColor::textData},
        ecc,
    };
}

QString cardToolTip(const GPUStat& gpu)
{
    return QStringLiteral("Open GPU ") + QString::number(gpu.index) + QStringLiteral(" detail");
}

} // namespace kestrov::HardwareFigures
