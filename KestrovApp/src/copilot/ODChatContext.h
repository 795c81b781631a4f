#pragma once

#include "model/AppSnapshot.h"
#include "stage/AppSection.h"
#include "stage/ODStageContext.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <iterator>
#include <optional>

namespace kestrov {

// The context brief the copilot sends with every question: plain-text lines written for a model to
// read, built from the page on screen at the moment of asking. Every list is cut to its extremes and
// says so; every absence is named rather than left out, so that an empty section never reads as proof
// that nothing is there. Outside text (names, titles, commands) passes through clean() so that no
// value can start a line of its own. Pure functions of their arguments; nothing here draws or stores.
namespace ODChatContext {

// The longest brief, in characters as a reader counts them.
inline constexpr qsizetype briefLimit = 3600;
// Caps of outside texts that would otherwise go in unchanged: names and versions, and titles.
inline constexpr qsizetype nameLimit = 64;
inline constexpr qsizetype titleLimit = 120;

// The seven header lines: page, snapshot time and age at `now`, history size, viewer, servers, the
// first agent and the totals.
QStringList header(AppSection section,
                   const ODStageContext& context,
                   const std::optional<QString>& activeServer,
                   const QString& viewerRole,
                   const QString& mode,
                   const QDateTime& now);

// The page's block lines.
QStringList body(AppSection section, const ODStageContext& context);

// The text when it has at most briefLimit characters; else its first whole lines within 3531
// characters (the first 3531 characters when they hold no line feed) and the truncation marker.
QString clamp(const QString& text);

// The page's two suggested questions.
QStringList suggestions(AppSection section);

// A remote value made fit for one line: line feeds and carriage returns become spaces, spaces and tabs
// are trimmed, and a value longer than `max` characters keeps its first `max` followed by "…".
QString clean(QStringView text, qsizetype max);

// A moment in the local time zone as "yyyy-MM-dd HH:mm:ss" and its offset ("+01:00", or "Z" at UTC).
QString isoFormatter(const QDateTime& moment);

// The line that stands for an empty list.
QString noneLine(QStringView indent);
// The line that counts what a cut list leaves out: "gpu" becomes "gpus", "process" "processes".
QString moreLine(qsizetype hidden, QStringView noun, QStringView indent);

// The first `limit` items through `line`, then the line counting the rest; the none line without items.
template <class Items, class Line>
QStringList truncated(const Items& items, qsizetype limit, QStringView noun, QStringView indent, Line line)
{
    const auto count = static_cast<qsizetype>(items.size());
    if (count == 0)
        return {noneLine(indent)};
    QStringList lines;
    const qsizetype shown = std::min(std::max<qsizetype>(limit, 0), count);
    auto item = std::begin(items);
    for (qsizetype i = 0; i < shown; ++i, ++item)
        lines.append(line(*item));
    if (count > shown)
        lines.append(moreLine(count - shown, noun, indent));
    return lines;
}

// The fleet, dashboard, hardware and process pages.
QStringList serversBlock(const ODStageContext& context);
QStringList dashboardBlock(const ODStageContext& context);
QStringList hardwareBlock(const ODStageContext& context);
QStringList processBlock(const ODStageContext& context, qsizetype limit);

// Alerts, the most severe and newest first, and runs, the busiest first.
QStringList alertBlock(const ODStageContext& context, qsizetype limit);
QStringList runBlock(const ODStageContext& context, qsizetype limit);

// The network map, usage, controls, inference and lab story pages.
QStringList networkBlock(const ODStageContext& context);
QStringList usageBlock(const ODStageContext& context);
QStringList controlsBlock(const ODStageContext& context);
QStringList inferenceBlock(const ODStageContext& context);
QStringList labStoryBlock(const ODStageContext& context);

QString gpuLine(const QString& serverName, const GPUStat& gpu);
QString procLine(const ProcessStat& process);
QString serverLine(const ServerSummary& server);
QString alertLine(const KestrovAlert& alert);
QString runLine(const TrainingRun& run);
QString studentLine(const StudentUsage& student);

} // namespace ODChatContext

} // namespace kestrov
