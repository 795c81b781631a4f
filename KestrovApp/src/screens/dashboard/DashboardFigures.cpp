#include "screens/dashboard/DashboardFigures.h"

#include "design/format/ODFmt.h"
#include "design/tokens/ODColor.h"
#include "insight/ServerReach.h"
#include "text/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrov {

QString ODDashGPUEntry::id() const
{
    return server.id.toString(QUuid::WithoutBraces).toUpper() + u'-' + QString::number(gpu.index);
}

namespace DashboardFigures {

namespace {

constexpr double busyAbovePercent = 30;
constexpr double hotAboveC = 85;

bool isBusy(const GPUStat& gpu)
{
    return gpu.utilizationPercent > busyAbovePercent;
}

int serverPenalty(ServerConnectionState state)
{
    switch (state) {
    case ServerConnectionState::degraded:
        return 8;
    case ServerConnectionState::offline:
        return 20;
    case ServerConnectionState::connected:
    case ServerConnectionState::demo:
        return 0;
    }
    return 0;
}

// How much of the alerts' bar one alert of a severity fills, in percent.
double alertWeight(AlertSeverity severity)
{
    switch (severity) {
    case AlertSeverity::info:
        return 20;
    case AlertSeverity::warning:
        return 55;
    case AlertSeverity::critical:
        return 100;
    }
    return 0;
}

struct GPUFigures {
    qint64 total = 0;
    qint64 busy = 0;
    double drawW = 0;
    double limitW = 0;
};

GPUFigures gpuFigures(const AppSnapshot& snapshot)
{
    GPUFigures figures;
    for (const ServerSummary& server : snapshot.servers) {
        for (const GPUStat& gpu : server.gpus) {
            ++figures.total;
            figures.busy += isBusy(gpu) ? 1 : 0;
            figures.drawW += gpu.powerDrawW;
            figures.limitW += gpu.powerLimitW;
        }
    }
    return figures;
}

qint64 countRuns(const AppSnapshot& snapshot, RunStatus status)
{
    return std::ranges::count_if(snapshot.runs, [status](const TrainingRun& run) { return run.status == status; });
}

qint64 countAlerts(const AppSnapshot& snapshot, AlertSeverity severity)
{
    return std::ranges::count_if(snapshot.alerts,
                                 [severity](const KestrovAlert& alert) { return alert.severity == severity; });
}

// A tile of figures the servers report, while no server could be read: nothing stands behind a number.
ODKPITile unreadTile(const QString& label)
{
    return {label, ODFmt::dash.toString(), QStringLiteral("not read"), ODColor::textDim, 0};
}

ODKPITile labHealthTile(const AppSnapshot& snapshot)
{
    if (!ServerReaches::anyRead(snapshot))
        return unreadTile(QStringLiteral("Lab Health"));
    const int score = labHealthScore(snapshot);
    const QColor color = score >= 85 ? ODColor::green : score < 60 ? ODColor::red : ODColor::amber;
    return {QStringLiteral("Lab Health"), QString::number(score), QStringLiteral("/100"), color, double(score)};
}

ODKPITile activeRunsTile(const AppSnapshot& snapshot)
{
    if (!ServerReaches::anyRead(snapshot))
        return unreadTile(QStringLiteral("Active Runs"));
    const qint64 active = snapshot.activeRunCount();
    const qint64 warming = countRuns(snapshot, RunStatus::warmingUp);
    const QString unit
        = warming >= 1 ? QString::number(warming) + QStringLiteral(" warming") : QStringLiteral("none warming");
    const double runs = snapshot.runs.isEmpty() ? 1.0 : double(snapshot.runs.size());
    return {QStringLiteral("Active Runs"), QString::number(active), unit, ODColor::cyan, double(active) / runs * 100};
}

ODKPITile gpusBusyTile(const AppSnapshot& snapshot)
{
    if (!ServerReaches::anyRead(snapshot))
        return unreadTile(QStringLiteral("GPUs Busy"));
    const GPUFigures gpus = gpuFigures(snapshot);
    const double fill = gpus.total > 0 ? double(gpus.busy) / double(gpus.total) * 100 : 0;
    return {QStringLiteral("GPUs Busy"), QString::number(gpus.busy) + u'/' + QString::number(gpus.total),
            QStringLiteral("devices"), ODColor::amber, fill};
}

ODKPITile powerDrawTile(const AppSnapshot& snapshot)
{
    if (!ServerReaches::anyRead(snapshot))
        return unreadTile(QStringLiteral("Power Draw"));
    const GPUFigures gpus = gpuFigures(snapshot);
    const double fill = gpus.limitW > 0 ? std::min(gpus.drawW / gpus.limitW * 100, 100.0) : 0;
    return {QStringLiteral("Power Draw"), fixedDecimalText(gpus.drawW / 1000, 2), QStringLiteral("kW"), ODColor::purple,
            fill};
}

ODKPITile openAlertsTile(const AppSnapshot& snapshot)
{
    const qint64 critical = countAlerts(snapshot, AlertSeverity::critical);
    QString unit = QStringLiteral("none open");
    if (critical >= 1)
        unit = QString::number(critical) + QStringLiteral(" critical");
    else if (!snapshot.alerts.isEmpty())
        unit = QStringLiteral("none critical");
    double weights = 0;
    for (const KestrovAlert& alert : snapshot.alerts)
        weights += alertWeight(alert.severity);
    const double fill = snapshot.alerts.isEmpty() ? 0 : weights / double(snapshot.alerts.size());
    return {QStringLiteral("Open Alerts"), QString::number(snapshot.alerts.size()), unit, ODColor::red, fill};
}

double seriesValue(ODDashKPIKind kind, const AppSnapshot& snapshot)
{
    // A pass that read no server leaves a gap in the trends of what servers report, as it leaves their tiles
    // without a figure.
    if (kind != ODDashKPIKind::openAlerts && !ServerReaches::anyRead(snapshot))
        return std::numeric_limits<double>::quiet_NaN();
    switch (kind) {
    case ODDashKPIKind::labHealth:
        return labHealthScore(snapshot);
    case ODDashKPIKind::activeRuns:
        return double(snapshot.activeRunCount());
    case ODDashKPIKind::gpusBusy: {
        const GPUFigures gpus = gpuFigures(snapshot);
        return gpus.total > 0 ? double(gpus.busy) / double(gpus.total) * 100 : 0;
    }
    case ODDashKPIKind::powerDraw:
        return gpuFigures(snapshot).drawW;
    case ODDashKPIKind::openAlerts:
        return double(snapshot.alerts.size());
    }
    return 0;
}

} // namespace

int alertPenalty(AlertSeverity severity)
{
    switch (severity) {
    case AlertSeverity::info:
        return 1;
    case AlertSeverity::warning:
        return 5;
    case AlertSeverity::critical:
        return 15;
    }
    return 0;
}

int labHealthScore(const AppSnapshot& snapshot)
{
    qint64 score = 100;
    for (const KestrovAlert& alert : snapshot.alerts)
        score -= alertPenalty(alert.severity);
    for (const ServerSummary& server : snapshot.servers) {
        score -= serverPenalty(server.state);
        for (const GPUStat& gpu : server.gpus)
            score -= gpu.temperatureC > hotAboveC ? 5 : 0;
    }
    return int(std::clamp<qint64>(score, 0, 100));
}

bool hasCriticalAlert(const AppSnapshot& snapshot)
{
    return countAlerts(snapshot, AlertSeverity::critical) > 0;
}

QList<ODDashGPUEntry> allGPUs(const AppSnapshot& snapshot)
{
    QList<ODDashGPUEntry> entries;
    for (const ServerSummary& server : snapshot.servers) {
        for (const GPUStat& gpu : server.gpus)
            entries.append({server, gpu});
    }
    return entries;
}

QString subtitle(const AppSnapshot& snapshot)
{
    const qsizetype count = snapshot.servers.size();
    QStringList names;
    for (const ServerSummary& server : snapshot.servers)
        names.append(server.name);
    return QString::number(count) + (count == 1 ? QStringLiteral(" server") : QStringLiteral(" servers"))
        + QStringLiteral(" · ") + names.join(QStringLiteral(", "));
}

QString trailingStatus(const AppSnapshot& snapshot)
{
    QString status;
    if (const QList<ServerSummary> offline = ServerReaches::offline(snapshot); !offline.isEmpty())
        status = offline.size() == 1 ? offline.first().name + QStringLiteral(" offline")
                                     : QString::number(offline.size()) + QStringLiteral(" servers offline");
    else if (hasCriticalAlert(snapshot))
        status = QStringLiteral("attention needed");
    else
        status = QStringLiteral("all systems nominal");
    return ODFmt::clock(snapshot.timestamp) + QStringLiteral(" · ") + status;
}

QColor trailingColor(const AppSnapshot& snapshot)
{
    return hasCriticalAlert(snapshot) || !ServerReaches::offline(snapshot).isEmpty() ? ODColor::red : ODColor::tealSoft;
}

ODKPITile tile(ODDashKPIKind kind, const AppSnapshot& snapshot)
{
    switch (kind) {
    case ODDashKPIKind::labHealth:
        return labHealthTile(snapshot);
    case ODDashKPIKind::activeRuns:
        return activeRunsTile(snapshot);
    case ODDashKPIKind::gpusBusy:
        return gpusBusyTile(snapshot);
    case ODDashKPIKind::powerDraw:
        return powerDrawTile(snapshot);
    case ODDashKPIKind::openAlerts:
        return openAlertsTile(snapshot);
    }
    return {};
}

QList<ODDashKPIItem> kpiItems(const AppSnapshot& snapshot)
{
    QList<ODDashKPIItem> items;
    for (const ODDashKPIKind kind : ODDashKPIKinds::all)
        items.append({kind, tile(kind, snapshot)});
    return items;
}

QList<double> series(ODDashKPIKind kind, const QList<AppSnapshot>& history)
{
    QList<double> values;
    values.reserve(history.size());
    for (const AppSnapshot& snapshot : history)
        values.append(seriesValue(kind, snapshot));
    return values;
}

std::optional<std::pair<double, double>> range(ODDashKPIKind kind)
{
    if (kind == ODDashKPIKind::labHealth || kind == ODDashKPIKind::gpusBusy)
        return std::pair{0.0, 100.0};
    return std::nullopt;
}

} // namespace DashboardFigures

} // namespace kestrov
