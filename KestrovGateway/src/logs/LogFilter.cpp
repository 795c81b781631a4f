#include "logs/LogFilter.h"

namespace kestrov {

QSet<LogLevel> LogFilter::everyLevel()
{
    const QList<LogLevel> levels = allCases<LogLevel>();
    return QSet<LogLevel>(levels.begin(), levels.end());
}

QList<LogLine> LogFilter::apply(const QList<LogLine>& lines) const
{
    QList<LogLine> out;
    for (const LogLine& line : lines) {
        if (line.level && !enabledLevels.contains(*line.level))
            continue;
        if (!query.isEmpty() && !line.text.contains(query, Qt::CaseInsensitive))
            continue;
        out.append(line);
    }
    return out;
}

} // namespace kestrov
