#include "screens/dashboard/GPUConstellationFigures.h"

#include "design/format/ODFmt.h"
#include "insight/GPUModels.h"
#include "insight/ServerReach.h"
#include "screens/dashboard/KPIBreakdowns.h"
#include "text/NumberText.h"

#include <algorithm>
#include <cmath>

namespace kestrov::GPUConstellationFigures {

QString eyebrowText(qsizetype devices)
{
    return QStringLiteral("GPU Constellation · ") + QString::number(devices)
        + (devices == 1 ? QStringLiteral(" device") : QStringLiteral(" devices"));
}

std::optional<QString> powerText(const AppSnapshot& snapshot)
{
    if (!ServerReaches::anyRead(snapshot))
        return std::nullopt;
    double total = 0;
    for (const ServerSummary& server : snapshot.servers) {
        for (const GPUStat& gpu : server.gpus)
            total += gpu.powerDrawW;
    }
    return QStringLiteral("Σ ") + fixedDecimalText(total, 0) + QStringLiteral(" W");
}

QString serverSummary(const ServerSummary& server)
{
    if (!ServerReaches::wasRead(server))
        return server.name + QStringLiteral(" · offline");
    if (server.gpus.isEmpty())
        return server.name + QStringLiteral(" · no GPU telemetry");
    return server.name + QStringLiteral(" · ") + GPUModels::countAndModel(server.gpus);
}

Bar bar(const ODDashGPUEntry& entry)
{
    const QString initial
        = entry.server.name.isEmpty() ? QStringLiteral("S") : QString(entry.server.name.front().toUpper());
    const double u = entry.gpu.utilizationPercent;
    return {entry.id(), u, ODFmt::percent(u) + u'%', initial + u'·' + QString::number(entry.gpu.index)};
}

QList<Bar> bars(const AppSnapshot& snapshot)
{
    QList<Bar> all;
    for (const ODDashGPUEntry& entry : DashboardFigures::allGPUs(snapshot))
        all.append(bar(entry));
    return all;
}

QColor levelColor(double utilization)
{
    return KPIBreakdowns::utilizationColor(utilization);
}

double barHeight(double utilization)
{
    const double u = std::isfinite(utilization) ? std::clamp(utilization, 0.0, 100.0) : 0.0;
    return std::max(6.0, 6 + 88 * u / 100);
}

} // namespace kestrov::GPUConstellationFigures
