#pragma once

#include "screens/dashboard/DashboardFigures.h"

#include <QColor>
#include <QDateTime>

namespace kestrov {

// The rows of the five breakdowns of a detail sheet, each taking the tile's figure apart from the visible
// snapshot alone.
namespace KPIBreakdowns {

// One line of a breakdown: its text on the left, its figure on the right in `color`, and optionally a state word
// between them and a dot before the text.
struct Row {
    QString id;
    QString label;
    QString detail;
    QColor color;
    std::optional<QString> state = {};
    QColor stateColor = {};
    std::optional<QColor> dot = {};
    bool operator==(const Row&) const = default;
};

// A titled list of rows, with the text it shows when it has none.
struct Section {
    QString title;
    QList<Row> rows;
    QString emptyText;
    bool operator==(const Section&) const = default;
};

// The six penalty terms of the lab health score, always all six: the count and what each costs.
Section labHealth(const AppSnapshot& snapshot);

// The runs warming up, running and stalled, in snapshot order within each.
struct ActiveRuns {
    QList<TrainingRun> running;
    QList<TrainingRun> warming;
    QList<TrainingRun> stalled;
};
ActiveRuns activeRuns(const AppSnapshot& snapshot);
// The running, then warming, then stalled runs: name, status word upper-cased and server.
Section activeRunsList(const AppSnapshot& snapshot);
QColor runStatusColor(RunStatus status);

// Every GPU, busiest first (ties keep server-then-GPU order), as BUSY or IDLE with its utilisation.
Section gpusBusy(const AppSnapshot& snapshot);
// Every GPU, hungriest first, with its draw and limit in watts.
Section powerDraw(const AppSnapshot& snapshot);
// "node1 · gpu0 · NVIDIA A100".
QString gpuLabel(const ODDashGPUEntry& entry);
QColor utilizationColor(double percent);

// Every alert, newest first (equal times keep snapshot order), with its server and age at `now`.
Section openAlerts(const AppSnapshot& snapshot, const QDateTime& now);
QColor severityColor(AlertSeverity severity);

} // namespace KPIBreakdowns

} // namespace kestrov
