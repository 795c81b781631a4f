#pragma once

#include "design/components/ODRunStatCell.h"
#include "model/TrainingRun.h"
#include "stage/ODStageContext.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace kestrov {

// Which run a tile, a series or the detail sheet belongs to: runs are told apart by their server and name, since two
// servers may run work of one name.
struct ODRunKey {
    QString serverName;
    QString name;

    bool operator==(const ODRunKey&) const = default;
    static ODRunKey of(const TrainingRun& run) { return {run.serverName, run.name}; }
};

size_t qHash(const ODRunKey& key, size_t seed = 0);

// How a run's status reads: its title, its badge and the colour of the badge and the utilisation bar.
struct ODRunStatusLook {
    QString title;
    QString badge;
    QColor color;

    bool operator==(const ODRunStatusLook&) const = default;
};

// What a tile's 52-pixel chart area shows.
enum class ODRunSparkKind {
    loss, // the loss series in cyan, scaled to itself
    utilization, // the utilisation series in amber on 0 to 100
    noMetrics, // "no metrics yet": training signal, fewer than two losses
    gatheringUtil, // "gathering util…": a workload with fewer than two samples
};

struct ODRunSparkline {
    ODRunSparkKind kind = ODRunSparkKind::noMetrics;
    QList<double> series;
    QColor tint;
    double fillOpacity = 0;
    std::optional<std::pair<double, double>> range;
    QString text; // the waiting text, for the two kinds without a chart

    bool operator==(const ODRunSparkline&) const = default;
    bool charts() const { return kind == ODRunSparkKind::loss || kind == ODRunSparkKind::utilization; }
};

// One tile of the runs grid, worked out without widgets.
struct ODRunTileFigures {
    ODRunKey key;
    int occurrence = 0; // among earlier tiles of the same key: 0 for the first
    QString name;
    ODRunStatusLook status;
    QString meta;
    ODRunSparkline sparkline;
    QList<ODRunStatCell> stats;
    double utilization = 0; // percent, for the bar
    QString toolTip; // "Open <name> detail", as plain text

    bool operator==(const ODRunTileFigures&) const = default;
    // The tile's identity in the grid: server, the unit separator, the name, and "#2", "#3" for repeats.
    QString identity() const;
};

// The whole runs screen.
struct ODRunsFigures {
    std::optional<QString> subtitle;
    QList<ODRunTileFigures> tiles; // in display order; none shows the empty card

    bool operator==(const ODRunsFigures&) const = default;
};

namespace RunsFigures {

inline constexpr qreal minimumColumnWidth = 360;
inline constexpr qreal columnSpacing = 12;
inline constexpr qreal barSliver = 2;

ODRunStatusLook statusLook(RunStatus status);
// Warming up, running or stalled.
bool isActive(RunStatus status);

// Active runs first, each group by latest start; runs equal in both keep their snapshot order.
QList<TrainingRun> displayOrder(const QList<TrainingRun>& runs);
// Each run's utilisation over the history, oldest first, under its server and name: one value per sample that held
// the run (its first entry there), gaps where it was absent closed up.
QHash<ODRunKey, QList<double>> utilizationSeries(const QList<AppSnapshot>& history);
// "1 workload", "<n> workloads"; none without runs.
std::optional<QString> subtitle(qsizetype runCount);
// "server · framework", then " · dataset" when the run names one (even an empty one).
QString meta(const TrainingRun& run);
// Three cells with training signal (loss, samples/s, ETA), else four (GPU, VRAM, power, uptime until `now`).
QList<ODRunStatCell> tileStats(const TrainingRun& run, const QDateTime& now);
ODRunSparkline sparkline(const TrainingRun& run, const QList<double>& utilSeries);
// The fill of the utilisation bar of `width`: its share of the width, none below 0 % and all above 100 %, and never
// less than a 2-pixel sliver (also for a reading that is no number).
qreal barFillWidth(double utilization, qreal width);

ODRunTileFigures tile(const TrainingRun& run, const QList<double>& utilSeries, const QDateTime& now);
// The screen for `context`, with uptimes counted until `now`.
ODRunsFigures make(const ODStageContext& context, const QDateTime& now);

// The run `key` names in `snapshot`: the first of that server and name in snapshot order; none when it is gone.
std::optional<TrainingRun> run(const AppSnapshot& snapshot, const ODRunKey& key);

} // namespace RunsFigures

} // namespace kestrov
