#include "screens/processes/ProcessDetailFigures.h"

#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"
#include "text/NumberText.h"
#include "wire/WireEnum.h"

#include <algorithm>
#include <cmath>

namespace kestrov::ProcessDetailFigures {

namespace {

double clamp01(double value)
{
    return std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
}

} // namespace

QString subtitle(const ProcessStat& process)
{
    return QStringLiteral("pid ") + QString::number(process.pid) + QStringLiteral(" · ") + process.serverName;
}

ODProcessClassification classification(const ProcessStat& process)
{
    if (process.gpuMemoryMB && *process.gpuMemoryMB / 1024 > 0)
        return {QStringLiteral("GPU workload"),
                QStringLiteral("Holding ") + fixedDecimalText(*process.gpuMemoryMB / 1024, 1)
                    + QStringLiteral(" GB of GPU memory — classified by GPU MEM > 0."),
                ODColor::cyan};
    if (process.cpuPercent >= 70)
        return {QStringLiteral("CPU-bound"),
                QStringLiteral("CPU usage at ") + ODFmt::percent(process.cpuPercent)
                    + QStringLiteral("% is this process's dominant resource draw."),
                ODColor::teal};
    if (process.memoryPercent >= 25)
        return {QStringLiteral("Memory-heavy"),
                QStringLiteral("Holding ") + ODFmt::percent(process.memoryPercent)
                    + QStringLiteral("% of system memory."),
                ODColor::purple};
    if (process.cpuPercent < 1 && process.memoryPercent < 1)
        return {QStringLiteral("Idle / lightweight"), QStringLiteral("Negligible CPU and memory footprint."),
                ODColor::textTertiary};
    return {QStringLiteral("Light workload"),
            QStringLiteral("Moderate CPU/memory footprint — no single resource dominates."), ODColor::textData};
}

QList<ODProcessFact> facts(const ProcessStat& process, const QDateTime& now)
{
    return {
        {QStringLiteral("owner"), process.owner},
        {QStringLiteral("executable"), process.executable},
        {QStringLiteral("pid"), QString::number(process.pid)},
        {QStringLiteral("parent pid"), QString::number(process.parentPID)},
        {QStringLiteral("server"), process.serverName},
        {QStringLiteral("state"), process.state},
        {QStringLiteral("elapsed"), process.elapsed},
        {QStringLiteral("kind"), title(process.kind)},
        {QStringLiteral("captured"), ODFmt::ago(process.capturedAt, now)},
    };
}

QList<ODProcessResource> resources(const ProcessStat& process)
{
    QList<ODProcessResource> rows{
        {QStringLiteral("CPU"), ODFmt::percent(process.cpuPercent) + u'%', clamp01(process.cpuPercent / 100),
         ODColor::teal},
        {QStringLiteral("Memory"),
         ODFmt::percent(process.memoryPercent) + QStringLiteral("% · ")
             + fixedDecimalText(double(process.residentMemoryKB) / 1048576, 1) + QStringLiteral(" GB resident"),
         clamp01(process.memoryPercent / 100), ODColor::purple},
    };
    if (process.gpuMemoryMB) {
        QString value = fixedDecimalText(*process.gpuMemoryMB / 1024, 1) + QStringLiteral(" GB");
        if (process.gpuBusID)
            value += QStringLiteral(" · bus ") + *process.gpuBusID;
        rows.append({QStringLiteral("GPU Memory"), value, std::nullopt, ODColor::cyan});
    }
    return rows;
}

ODProcessEligibilityStatus status(const std::optional<RemoteProcessTerminationEligibility>& eligibility,
                                  bool isTerminating,
                                  const std::optional<RemoteProcessTerminationResult>& lastResult)
{
    if (isTerminating)
        return {QStringLiteral("terminating…"), ODColor::amber};
    if (lastResult) {
        switch (lastResult->status) {
        case RemoteProcessTerminationStatus::sent:
            return {QStringLiteral("sent"), ODColor::green};
        case RemoteProcessTerminationStatus::rejected:
            return {QStringLiteral("rejected"), ODColor::red};
        case RemoteProcessTerminationStatus::failed:
            return {QStringLiteral("failed"), ODColor::red};
        }
    }
    if (eligibility)
        return eligibility->isEligible ? ODProcessEligibilityStatus{QStringLiteral("eligible"), ODColor::green}
                                       : ODProcessEligibilityStatus{QStringLiteral("not eligible"), ODColor::textDim};
    return {QStringLiteral("unavailable"), ODColor::textDim};
}

ODProcessEligibilityText eligibilityText(const ProcessStat& process,
                                         const std::optional<RemoteProcessTerminationEligibility>& eligibility)
{
    if (!eligibility)
        return {QStringLiteral("Termination eligibility unavailable — no matching configured server for ")
                    + process.serverName + u'.',
                std::nullopt, std::nullopt};
    ODProcessEligibilityText text{eligibility->message, std::nullopt, eligibility->pressureSummary};
    if (eligibility->rejectionReason)
        text.reason = QStringLiteral("reason: ") + rawValue(*eligibility->rejectionReason);
    return text;
}

} // namespace kestrov::ProcessDetailFigures
