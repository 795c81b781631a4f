#include "screens/dashboard/KPIBreakdowns.h"

#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"
#include "text/NumberText.h"
#include "wire/WireEnum.h"

#include <algorithm>

namespace kestrov::KPIBreakdowns {

namespace {

Row penaltyRow(const QString& label, qint64 count, const QString& penalty, const QColor& accent)
{
    return {label, label, QString::number(count) + QStringLiteral(" · \u2212") + penalty + QStringLiteral(" each"),
            count >= 1 ? accent : ODColor::textDim};
}

template <class T, class Pred>
qint64 countOf(const QList<T>& list, Pred pred)
{
    return std::ranges::count_if(list, pred);
}

QList<ODDashGPUEntry> sortedGPUs(const AppSnapshot& snapshot, double GPUStat::*key)
{
    QList<ODDashGPUEntry> entries = DashboardFigures::allGPUs(snapshot);
    std::ranges::stable_sort(
        entries, [key](const ODDashGPUEntry& a, const ODDashGPUEntry& b) { return a.gpu.*key > b.gpu.*key; });
    return entries;
}

const QString noGPUs = QStringLiteral("No GPU telemetry");

} // namespace

Section labHealth(const AppSnapshot& snapshot)
{
    const auto alerts = [&](AlertSeverity severity) {
        return countOf(snapshot.alerts, [severity](const KestrovAlert& a) { return a.severity == severity; });
    };
    const auto servers = [&](ServerConnectionState state) {
        return countOf(snapshot.servers, [state](const ServerSummary& s) { return s.state == state; });
    };
    qint64 hot = 0;
    for (const ServerSummary& server : snapshot.servers)
        hot += countOf(server.gpus, [](const GPUStat& gpu) { return gpu.temperatureC > 85; });
    return {
        QStringLiteral("Score Breakdown"),
        {
            penaltyRow(QStringLiteral("critical alerts"), alerts(AlertSeverity::critical), "15", ODColor::red),
            penaltyRow(QStringLiteral("warning alerts"), alerts(AlertSeverity::warning), "5", ODColor::amber),
            penaltyRow(QStringLiteral("info alerts"), alerts(AlertSeverity::info), "1", ODColor::teal),
            penaltyRow(QStringLiteral("offline servers"), servers(ServerConnectionState::offline), "20", ODColor::red),
            penaltyRow(QStringLiteral("degraded servers"), servers(ServerConnectionState::degraded), "8",
                       ODColor::amber),
            penaltyRow(QStringLiteral("GPUs over 85°C"), hot, "5", ODColor::red),
        },
        {}};
}

QColor runStatusColor(RunStatus status)
{
    switch (status) {
    case RunStatus::queued:
    case RunStatus::warmingUp:
        return ODColor::amber;
    case RunStatus::running:
        return ODColor::green;
    case RunStatus::stalled:
    case RunStatus::failed:
        return ODColor::red;
    case RunStatus::completed:
        return ODColor::textTertiary;
    case RunStatus::idle:
        return ODColor::textDim;
    }
    return ODColor::textDim;
}

ActiveRuns activeRuns(const AppSnapshot& snapshot)
{
    ActiveRuns runs;
    for (const TrainingRun& run : snapshot.runs) {
        if (run.status == RunStatus::running)
            runs.running.append(run);
        else if (run.status == RunStatus::warmingUp)
            runs.warming.append(run);
        else if (run.status == RunStatus::stalled)
            runs.stalled.append(run);
    }
    return runs;
}

Section activeRunsList(const AppSnapshot& snapshot)
{
    const ActiveRuns runs = activeRuns(snapshot);
    Section section{QStringLiteral("Active Runs"), {}, QStringLiteral("No active runs")};
    for (const TrainingRun& run : runs.running + runs.warming + runs.stalled) {
        const QColor color = runStatusColor(run.status);
        section.rows.append({run.id.toString(QUuid::WithoutBraces), run.name, run.serverName, ODColor::textTertiary,
                             title(run.status).toUpper(), color, color});
    }
    return section;
}

QString gpuLabel(const ODDashGPUEntry& entry)
{
    return entry.server.name + QStringLiteral(" · gpu") + QString::number(entry.gpu.index) + QStringLiteral(" · ")
        + entry.gpu.name;
}

QColor utilizationColor(double percent)
{
    if (percent > 85)
        return ODColor::red;
    if (percent > 60)
        return ODColor::teal;
    if (percent > 30)
        return ODColor::purple;
    return ODColor::textTertiary;
}

Section gpusBusy(const AppSnapshot& snapshot)
{
    Section section{QStringLiteral("Devices"), {}, noGPUs};
    for (const ODDashGPUEntry& entry : sortedGPUs(snapshot, &GPUStat::utilizationPercent)) {
        const double u = entry.gpu.utilizationPercent;
        const bool busy = u > 30;
        section.rows.append({entry.id(), gpuLabel(entry), ODFmt::percent(u) + u'%', utilizationColor(u),
                             busy ? QStringLiteral("BUSY") : QStringLiteral("IDLE"),
                             busy ? ODColor::teal : ODColor::textDim});
    }
    return section;
}

Section powerDraw(const AppSnapshot& snapshot)
{
    Section section{QStringLiteral("Per-GPU Power"), {}, noGPUs};
    for (const ODDashGPUEntry& entry : sortedGPUs(snapshot, &GPUStat::powerDrawW)) {
        const QString detail = fixedDecimalText(entry.gpu.powerDrawW, 0) + QStringLiteral("W / ")
            + fixedDecimalText(entry.gpu.powerLimitW, 0) + u'W';
        section.rows.append({entry.id(), gpuLabel(entry), detail, ODColor::purple});
    }
    return section;
}

QColor severityColor(AlertSeverity severity)
{
    switch (severity) {
    case AlertSeverity::info:
        return ODColor::teal;
    case AlertSeverity::warning:
        return ODColor::amber;
    case AlertSeverity::critical:
        return ODColor::red;
    }
    return ODColor::teal;
}

Section openAlerts(const AppSnapshot& snapshot, const QDateTime& now)
{
    QList<KestrovAlert> alerts = snapshot.alerts;
    std::ranges::stable_sort(alerts,
                             [](const KestrovAlert& a, const KestrovAlert& b) { return a.timestamp > b.timestamp; });
    Section section{QStringLiteral("Open Alerts"), {}, QStringLiteral("No open alerts")};
    for (const KestrovAlert& alert : alerts) {
        const QString where = alert.serverName.value_or(QStringLiteral("—"));
        const QColor color = severityColor(alert.severity);
        section.rows.append({alert.id.toString(QUuid::WithoutBraces),
                             alert.title,
                             where + QStringLiteral(" · ") + ODFmt::ago(alert.timestamp, now),
                             ODColor::textTertiary,
                             std::nullopt,
                             {},
                             color});
    }
    return section;
}

} // namespace kestrov::KPIBreakdowns
