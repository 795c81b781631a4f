#pragma once

#include "design/components/ODLogTail.h"
#include "logs/LogLine.h"
#include "registry/Service.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// A service log's text as the lines a log tail shows: the newest few, newest first, each with its time
// column split off and a colour by level. Pure; the callers run it off the main thread.
namespace ServiceLogLines {

// Lines kept of the gateway's log on the inference page, and of each file on a service's sheet.
inline constexpr qsizetype pageLineCount = 60;
inline constexpr qsizetype sheetLineCountPerFile = 80;

// The last `keep` non-blank lines of the text, in file order.
QList<LogLine> lastLines(QStringView text, qsizetype keep);

// A line's time column and the rest. The first word is the time when it holds ":" or begins with "["
// ("12:00:01 started", "[warn] slow"); the text is then what follows the first space. Otherwise, and
// for a line without a space, the time is empty and the text is the whole line.
struct TimeColumn {
    QString time;
    QString text;
    bool operator==(const TimeColumn&) const = default;
};
TimeColumn splitTimeColumn(const QString& line);

// Red for errors, amber for warnings, the tertiary text colour for the rest.
QColor tint(std::optional<LogLevel> level);

// "[<label>] " when the service has two or more log files, so lines of its files can be told apart.
QString labelPrefix(const Service& service, const Service::LogFile& file);

// The kept lines as display lines, newest first; ids "<file id>-<line number>", texts after `prefix`.
QList<ODLogLine> displayLines(const QList<LogLine>& kept, const QString& fileID, const QString& prefix = {});

// The inference page's lines of the gateway's log: the last 60, newest first.
QList<ODLogLine> pageLines(QStringView text, const QString& fileID);

// A service sheet's lines of one of the service's log files: the last 80, newest first, with the
// file's label in front when the service has several files.
QList<ODLogLine> sheetLines(QStringView text, const Service& service, const Service::LogFile& file);

} // namespace ServiceLogLines

} // namespace kestrov
