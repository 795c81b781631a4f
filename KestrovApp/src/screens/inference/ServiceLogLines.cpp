#include "screens/inference/ServiceLogLines.h"

#include "design/tokens/ODColor.h"

#include <algorithm>

namespace kestrov::ServiceLogLines {

QList<LogLine> lastLines(QStringView text, qsizetype keep)
{
    QList<LogLine> lines = LogLine::parse(text);
    const qsizetype drop = lines.size() - std::max<qsizetype>(keep, 0);
    if (drop > 0)
        lines.remove(0, drop);
    return lines;
}

TimeColumn splitTimeColumn(const QString& line)
{
    const qsizetype space = line.indexOf(u' ');
    if (space < 0)
        return {QString(), line};
    const QStringView first = QStringView(line).first(space);
    if (first.contains(u':') || first.startsWith(u'['))
        return {first.toString(), line.sliced(space + 1)};
    return {QString(), line};
}

QColor tint(std::optional<LogLevel> level)
{
    if (level == LogLevel::error)
        return ODColor::red;
    if (level == LogLevel::warn)
        return ODColor::amber;
    return ODColor::textTertiary;
}

QString labelPrefix(const Service& service, const Service::LogFile& file)
{
    if (service.logFiles.size() < 2)
        return {};
    return u'[' + file.label + QStringLiteral("] ");
}

QList<ODLogLine> displayLines(const QList<LogLine>& kept, const QString& fileID, const QString& prefix)
{
    QList<ODLogLine> lines;
    lines.reserve(kept.size());
    for (auto line = kept.crbegin(); line != kept.crend(); ++line) {
        TimeColumn column = splitTimeColumn(line->text);
        lines.append({fileID + u'-' + QString::number(line->id), std::move(column.time), prefix + column.text,
                      tint(line->level)});
    }
    return lines;
}

QList<ODLogLine> pageLines(QStringView text, const QString& fileID)
{
    return displayLines(lastLines(text, pageLineCount), fileID);
}

QList<ODLogLine> sheetLines(QStringView text, const Service& service, const Service::LogFile& file)
{
    return displayLines(lastLines(text, sheetLineCountPerFile), file.id, labelPrefix(service, file));
}

} // namespace kestrov::ServiceLogLines
