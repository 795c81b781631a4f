#include "screens/wizard/agent/AgentCapabilityDescriptor.h"

#include "design/tokens/SystemPalette.h"

namespace kestrov {

const QList<AgentCapabilityDescriptor>& AgentCapabilityDescriptor::all()
{
    static const QList<AgentCapabilityDescriptor> rows{
        {QStringLiteral("gpuTelemetry"), AgentCapability::gpuTelemetry, QStringLiteral("GPU Telemetry"),
         QStringLiteral("Read utilization, memory, temperature, power, and health from the server's GPUs."),
         QStringLiteral("gauge.with.dots.needle.50percent"), SystemPalette::green},
        {QStringLiteral("processTable"), AgentCapability::processTable, QStringLiteral("Process Table"),
         QStringLiteral("Expose bounded process rows for training jobs, owners, CPU, memory, and GPU usage."),
         QStringLiteral("list.bullet.rectangle"), SystemPalette::blue},
        {QStringLiteral("usageSummaries"), AgentCapability::usageSummaries, QStringLiteral("Usage Summaries"),
         QStringLiteral("Return daily aggregates for recent user and server usage insights."),
         QStringLiteral("chart.bar.xaxis"), SystemPalette::purple},
        {QStringLiteral("logTail"), AgentCapability::logTail, QStringLiteral("Log Tail"),
         QStringLiteral("Allow ORIV Danth to request bounded tails of configured training logs."),
         QStringLiteral("doc.text.magnifyingglass"), SystemPalette::orange},
    };
    return rows;
}

} // namespace kestrov
