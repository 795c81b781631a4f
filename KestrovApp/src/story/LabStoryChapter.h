#pragma once

#include "events/LabDanthEvent.h"
#include "model/AppSnapshot.h"
#include "model/TrainingRun.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// What one lab story chapter is made of, apart from the AI's narrative: the aggregate of one server at a milestone,
// the prompt that asks for the narrative, the fixed text that stands in for it, the title and the window chart.
// Pure; the generator puts them together.
namespace LabStoryChapter {

// The samples of history the window covers, and the alerts the aggregate carries.
inline constexpr qsizetype windowSamples = 120;
inline constexpr qsizetype aggregateAlerts = 10;

// The mebibytes the milestone covered: "bytesCoveredMB" of its context when that is a floating-point value; an
// integer or any other value counts as absent.
std::optional<double> bytesCoveredMB(const LabDanthEvent& event);

// The owner a run's name gives: its first non-empty piece cut at every "·", trimmed of blanks; empty when none.
QString owner(QStringView runName);

// The snapshot's runs on the server (names compared exactly), in snapshot order, whatever their status.
QList<TrainingRun> serverRuns(const AppSnapshot& snapshot, const QString& serverName);

// The last windowSamples samples of the history (oldest first), or all of them when there are no more.
QList<AppSnapshot> window(const QList<AppSnapshot>& history);

// The eight-key aggregate of the server in the snapshot, the history window's start time (`now` when the history is
// empty) and the snapshot's time; null in "bytesCoveredMB" and "recorder" when they are absent.
QJsonObject aggregate(const QString& serverName,
                      const AppSnapshot& snapshot,
                      const QList<AppSnapshot>& history,
                      std::optional<double> bytesCoveredMB,
                      const QDateTime& now);

// The aggregate as compact JSON with every object's keys sorted. A non-finite figure is written as null, so one odd
// reading does not cost the narrative the rest.
QByteArray aggregateJson(const QJsonObject& aggregate);

// The fixed part of the prompt, ending with an empty line; the aggregate's JSON follows it directly.
const QString& promptPreamble();
QString prompt(const QByteArray& aggregateJson);

// The narrative of a chapter the AI did not write, naming the chapter file at `chapterFile` (the home folder
// written "~").
QString fallbackNarrative(const QJsonObject& aggregate, const QString& chapterFile);

// "Lab snapshot · 25 MB · node1" with the covered mebibytes, "Lab snapshot · node1" without.
QString title(const QString& serverName, std::optional<double> bytesCoveredMB);

// One point per sample of the window in which the server has runs: the sample's time in seconds since 1970 and the
// sum of those runs' achieved DCGM TFLOPS (a run without the figure adds nothing).
QList<QPointF> windowPoints(const QList<AppSnapshot>& window, const QString& serverName);

// The window chart as PNG: 600 × 200 points of green line over a fading area, at twice the pixels; none with fewer
// than 2 points.
std::optional<QByteArray> windowChartPNG(const QList<AppSnapshot>& window, const QString& serverName);

} // namespace LabStoryChapter

} // namespace kestrov
