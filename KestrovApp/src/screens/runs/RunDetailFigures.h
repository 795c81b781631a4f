#pragma once

#include "design/components/ODLogTail.h"
#include "design/components/ODRunStatCell.h"
#include "model/TrainingRun.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace kestrov {

using ODRunKeyValue = std::pair<QString, QString>;

// The run detail sheet of one run, worked out without widgets.
struct ODRunDetailFigures {
    bool training = false; // the loss curve and hyperparameters; else the utilisation trend and runtime facts
    QString title; // the run's name
    QString subtitle; // "<server> · <framework>"

    // The chart card: the loss curve of a training, the utilisation trend of a workload.
    QString chartCaption; // "LOSS CURVE · <name>" or "GPU UTILIZATION · <name>"
    QString chartHeader; // "step 300 · loss 1.2000" or "64% · 250W"
    QList<double> trainSeries; // or the utilisation series
    QList<double> valSeries;
    std::optional<std::pair<double, double>> range; // the shared loss range, or 0 to 100
    QString chartWaiting; // shown instead of the chart with fewer than two values

    QList<ODRunStatCell> stats;
    QList<ODRunKeyValue> facts; // a workload's runtime facts
    QList<ODRunKeyValue> hyperparameters; // sorted by key
    std::optional<QString> previousPill; // "<name> · <size>G"
    std::optional<QString> bestPill; // "★ <name> · <size>G"
    QString logCaption; // "LOG TAIL · <name>"
    QList<ODLogLine> logLines; // newest first

    bool operator==(const ODRunDetailFigures&) const = default;
    bool charts() const { return trainSeries.size() >= 2; }
    bool hasCheckpoints() const { return previousPill || bestPill; }
};

namespace RunDetailFigures {

// One range over both loss series, so the validation curve is drawn on the training curve's scale; none when they
// are empty or flat (each chart then scales itself).
std::optional<std::pair<double, double>> sharedRange(const QList<double>& train, const QList<double>& val);
// "step <n> · loss <x>": the last metric's step and loss ("point <n>" for a point whose step the log never said),
// else "—" and the current loss, else "—" for both.
QString lossHeader(const TrainingRun& run);
// Server, framework, the model when it names one, status, started, uptime until `now`, vram and power.
QList<ODRunKeyValue> facts(const TrainingRun& run, const QDateTime& now);
QList<ODRunKeyValue> hyperparameters(const TrainingRun& run);
// The newest checkpoint marked best, else the largest (the first of equals in the run's order).
std::optional<CheckpointSummary> best(const TrainingRun& run);
// The newest checkpoint other than the best.
std::optional<CheckpointSummary> previous(const TrainingRun& run);
// A line as a terminal leaves it: a carriage return goes back to its start and what follows writes over what stood
// there, so a progress bar's redraws show their last state and a text written after them stays whole. Without the
// blanks at its end.
QString terminalLine(QStringView written);
// Every non-empty line of the log tail as a terminal shows it, newest first; a first word with ":" or starting with
// "[" is its time. Equal lines get distinct ids by their occurrence.
QList<ODLogLine> logLines(const TrainingRun& run);

ODRunDetailFigures make(const TrainingRun& run, const QList<double>& utilSeries, const QDateTime& now);

} // namespace RunDetailFigures

} // namespace kestrov
