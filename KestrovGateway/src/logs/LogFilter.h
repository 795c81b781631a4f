#pragma once

#include "logs/LogLine.h"

#include <QList>
#include <QSet>
#include <QString>

namespace kestrov {

// Which log lines a log view shows: those of the enabled levels (a line without a level always
// passes the level toggles) that contain the query, ignoring case. The query is used as typed.
struct LogFilter {
    QSet<LogLevel> enabledLevels = everyLevel();
    QString query;

    static QSet<LogLevel> everyLevel();

    bool operator==(const LogFilter&) const = default;

    // The lines that pass, in input order, keeping the ids parsing gave them.
    QList<LogLine> apply(const QList<LogLine>& lines) const;
};

} // namespace kestrov
