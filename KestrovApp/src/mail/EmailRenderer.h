#pragma once

#include "events/EmailTemplates.h"
#include "events/LabDanthEvent.h"
#include "model/TrainingRun.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>

namespace kestrov {

// Turns one lab event, and the run it concerns when there is one, into a finished mail: a subject, a self-contained
// HTML body (inline styles, charts as inline PNG, no links or outside resources) and a plain-text body. What it
// holds follows the kind's template; the narrative comes from the local AI tool, else a fixed paragraph.
namespace EmailRenderer {

struct Rendered {
    QString subject;
    QString html;
    QString text;

    bool operator==(const Rendered&) const = default;
};

// The three charts a mail can carry.
enum class Chart { tflops, loss, vram };

// Asks the AI for a narrative; no answer gives the fixed paragraph.
using Ask = std::function<QFuture<std::optional<QString>>(const QString& prompt)>;
// Draws one chart of the points (enough of them, in order) as PNG, or nothing.
using DrawChart = std::function<std::optional<QByteArray>(Chart chart, const QList<QPointF>& points)>;

// The chart's points from the run: TFLOPS from "snapshot" recorder points with an achieved value (seconds since
// 1970, TFLOPS), loss from metrics with a loss above 0 (step, loss), VRAM in GB from "snapshot" points with a VRAM
// figure (seconds, MB / 1024).
QList<QPointF> chartPoints(Chart chart, const TrainingRun& run);
// The fewest points a chart is drawn with: 1 for TFLOPS, 2 for the others.
qsizetype fewestPoints(Chart chart);
// The program's chart: 600 × 180 points at twice the pixels (1248 × 408), a green, orange or purple line.
std::optional<QByteArray> drawChart(Chart chart, const QList<QPointF>& points);

// "&", "<" and ">" escaped; quotes are not.
QString escaped(QStringView text);

// The prompt: the fixed instructions with the kind's hint, then the event (and run) as compact JSON with sorted
// keys, a non-finite figure written as null.
QString prompt(const LabDanthEvent& event, const std::optional<TrainingRun>& run);
// The paragraph that stands in for the AI's: the escaped summary, and with a run a line of its figures.
QString fallbackNarrative(const LabDanthEvent& event, const std::optional<TrainingRun>& run);

// The body's blocks in their order, inside the outer box; `charts` maps each drawn chart to its Base64 PNG. The
// narrative is inserted as the sanitised HTML fragment.
QString composeHTML(const LabDanthEvent& event,
                    const std::optional<TrainingRun>& run,
                    const EmailTemplate& mailTemplate,
                    const QString& narrative,
                    const QMap<Chart, QString>& charts);
// The label, the name, the time, the summary and the narrative without tags.
QString composeText(const LabDanthEvent& event, const QString& narrative);

// The whole mail. The future always finishes, on the caller's thread; without `ask` the program's AI tool, without
// `draw` the program's charts.
QFuture<Rendered> render(const LabDanthEvent& event,
                         const std::optional<TrainingRun>& run,
                         const Ask& ask = {},
                         const DrawChart& draw = {});

} // namespace EmailRenderer

} // namespace kestrov
