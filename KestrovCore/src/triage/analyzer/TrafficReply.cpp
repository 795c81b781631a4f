#include "triage/analyzer/TrafficReply.h"

#include "text/TextRules.h"

#include <QStringList>

namespace kestrov {

namespace {

enum class Section { verdict, actions };

bool isHeader(QStringView line, QLatin1StringView name)
{
    return line.startsWith(name, Qt::CaseInsensitive) && line.contains(u':');
}

bool isMarker(QChar c)
{
    static constexpr QStringView markers = u".:)-*\u2022 \t";
    return markers.contains(c);
}

// The text between the first two backticks, and what follows the second.
std::optional<SuggestedAction> backtickForm(QStringView rest)
{
    const qsizetype open = rest.indexOf(u'`');
    const qsizetype close = open < 0 ? -1 : rest.indexOf(u'`', open + 1);
    if (close < 0)
        return std::nullopt;
    const QStringView command = TextRules::trimmedSpacesAndTabs(rest.sliced(open + 1, close - open - 1));
    if (command.isEmpty())
        return std::nullopt;
    return SuggestedAction{command.toString(), TrafficReply::stripSeparators(rest.sliced(close + 1))};
}

std::optional<SuggestedAction> separatorForm(QStringView rest)
{
    static constexpr QStringView separators[] = {u" \u2014 ", u" \u2013 ", u" - ", u": "};
    for (QStringView separator : separators) {
        const qsizetype at = rest.indexOf(separator);
        if (at < 0)
            continue;
        const QStringView command = TextRules::trimmedSpacesAndTabs(rest.first(at));
        if (command.isEmpty())
            continue;
        return SuggestedAction{command.toString(),
                               TextRules::trimmedSpacesAndTabs(rest.sliced(at + separator.size())).toString()};
    }
    return std::nullopt;
}

} // namespace

TrafficReply::Parsed TrafficReply::parseResponse(QStringView reply)
{
    Section section = Section::verdict;
    QStringList verdictLines;
    Parsed parsed;
    for (QStringView raw : TextRules::lines(reply)) {
        const QStringView line = TextRules::trimmedSpacesAndTabs(raw);
        if (isHeader(line, QLatin1StringView("verdict")))
            section = Section::verdict;
        else if (isHeader(line, QLatin1StringView("actions")))
            section = Section::actions;
        else if (line.isEmpty())
            continue;
        else if (section == Section::verdict)
            verdictLines.append(line.toString());
        else if (auto action = parseActionLine(line))
            parsed.actions.append(*action);
    }
    parsed.summary = verdictLines.join(u'\n');
    return parsed;
}

std::optional<SuggestedAction> TrafficReply::parseActionLine(QStringView line)
{
    QStringView rest = line;
    while (!rest.isEmpty() && rest.front() >= u'0' && rest.front() <= u'9')
        rest = rest.sliced(1);
    while (!rest.isEmpty() && isMarker(rest.front()))
        rest = rest.sliced(1);
    if (rest.isEmpty())
        return std::nullopt;
    if (auto action = backtickForm(rest))
        return action;
    if (auto action = separatorForm(rest))
        return action;
    return SuggestedAction{TextRules::trimmedSpacesAndTabs(rest).toString(), QString()};
}

QString TrafficReply::stripSeparators(QStringView text)
{
    QStringView rest = TextRules::trimmedSpacesAndTabs(text);
    static constexpr QStringView leading = u"\u2014\u2013-:";
    if (!rest.isEmpty() && leading.contains(rest.front()))
        rest = TextRules::trimmedSpacesAndTabs(rest.sliced(1));
    return rest.toString();
}

} // namespace kestrov
