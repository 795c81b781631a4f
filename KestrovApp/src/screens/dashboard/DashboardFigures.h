#pragma once

#include "model/AppSnapshot.h"
#include "screens/dashboard/ODDashKPIKind.h"

#include <QColor>
#include <QList>

#include <optional>
#include <utility>

namespace kestrov {

// One GPU of one server; its id is the server's identifier (upper-case), "-" and the GPU's index.
struct ODDashGPUEntry {
    ServerSummary server;
    GPUStat gpu;
    bool operator==(const ODDashGPUEntry&) const = default;

    QString id() const;
};

// Every figure and text of the dashboard's heading, tiles and trends, as pure functions of the snapshot, so the
// screen only paints what these return.
namespace DashboardFigures {

// The lab health score, 0 to 100: 100 less 1, 5 or 15 per info, warning or critical alert, 8 per degraded and 20
// per offline server and 5 per GPU hotter than 85 °C.
int labHealthScore(const AppSnapshot& snapshot);
// What one alert of a severity costs the score.
int alertPenalty(AlertSeverity severity);
bool hasCriticalAlert(const AppSnapshot& snapshot);
// Every GPU of every server, in server order, then GPU order.
QList<ODDashGPUEntry> allGPUs(const AppSnapshot& snapshot);

// "3 servers · a, b, c".
QString subtitle(const AppSnapshot& snapshot);
// The snapshot's time and what stands first of: the server no pass could read ("gpu-a offline", "2 servers
// offline"), "attention needed" (with a critical alert), "all systems nominal".
QString trailingStatus(const AppSnapshot& snapshot);
// Red with an offline server or a critical alert, else the soft teal.
QColor trailingColor(const AppSnapshot& snapshot);

// While no server of the snapshot could be read, the score, runs, busy GPUs and power read "—" ("not read").
ODKPITile tile(ODDashKPIKind kind, const AppSnapshot& snapshot);
// The five tiles with their kinds, in tile order.
QList<ODDashKPIItem> kpiItems(const AppSnapshot& snapshot);

// One value of the kind's trend per history snapshot, oldest first: the health score, the active runs, the share
// of busy GPUs in percent, the power draw in watts and the number of alerts. A snapshot in which no server was
// read gives no number (NaN, a gap in the chart) for all but the alerts.
QList<double> series(ODDashKPIKind kind, const QList<AppSnapshot>& history);
// The fixed scale of the kind's trend: 0 to 100 for the score and the busy share, else the series' own.
std::optional<std::pair<double, double>> range(ODDashKPIKind kind);

} // namespace DashboardFigures

} // namespace kestrov
