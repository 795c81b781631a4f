#pragma once

#include "design/components/ODLogTail.h"
#include "design/components/ODRunStatCell.h"
#include "model/ProcessStat.h"
#include "model/StudentUsage.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// What the student detail sheet and its five cards derive from the entry, the user's processes and the totals.
namespace ODUsageDetailFigures {

// TRAINING, IDLE, NOTEBOOK or CPU, tested in that order.
QString derivedState(const StudentUsage& student);
// "Training · 3 processes", "Cpu · 1 process".
QString stateLine(const StudentUsage& student);

// The trend card: "GPU MEMORY · mara", "12.3 / 48.0 GB" and the scale "0–48.0 GB".
QString trendEyebrow(const StudentUsage& student);
QString trendFigure(const StudentUsage& student, double ceiling);
QString trendScale(double ceiling);
// Whether the series is long enough to draw; shorter ones show how far the history window has filled.
bool trendDrawsChart(const QList<double>& history);

// TRAINING / NOTEBOOK / CPU from the snapshot's processes, else TRAINING / OTHER from the summary's counts.
QList<ODRunStatCell> breakdownCells(const QList<ProcessStat>& processes, const StudentUsage& student);
// "5 total" with processes in the snapshot, else none.
std::optional<QString> breakdownTrailing(const QList<ProcessStat>& processes);
// The text shown instead of the cells when neither the snapshot nor the summary has a process of the user.
std::optional<QString> breakdownAbsence(const QList<ProcessStat>& processes, const StudentUsage& student);

// The student's part of what the listed students use: none without a positive total.
std::optional<double> share(double part, double total);
// "33% of lab", rounded half away from zero; "—" for none, and for a share that is no finite number or too large.
QString shareText(std::optional<double> share);

// The live commands, then the past ones, each with an id unique in the list.
QList<ODLogLine> commandLines(const StudentUsage& student);
// The eyebrow's count: the number of lines when there are any.
std::optional<QString> commandTrailing(const StudentUsage& student);

// "×12", shown even for 0.
QString loginTrailing(const StudentUsage& student);

} // namespace ODUsageDetailFigures

} // namespace kestrov
