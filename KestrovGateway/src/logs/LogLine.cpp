#include "logs/LogLine.h"

#include "text/TextRules.h"

namespace kestrov {

namespace {

bool containsAny(const QString& text, std::initializer_list<const char16_t*> needles)
{
    for (const char16_t* needle : needles) {
        if (text.contains(QStringView(needle)))
            return true;
    }
    return false;
}

// Plain substring tests on the lower-cased line, the more severe group first: "warning" and
// "retrying" count, and a line naming both a warning and a failure is an error.
std::optional<LogLevel> detectLevel(QStringView line)
{
    const QString lower = line.toString().toLower();
    if (containsAny(lower, {u"error", u"traceback", u"exception", u"critical", u"failed", u"fatal"}))
        return LogLevel::error;
    if (containsAny(lower, {u"warn", u"timeout", u"retry"}))
        return LogLevel::warn;
    if (containsAny(lower, {u"info", u"debug"}))
        return LogLevel::info;
    return std::nullopt;
}

} // namespace

QList<LogLine> LogLine::parse(QStringView text)
{
    QList<LogLine> out;
    for (const QStringView line : TextRules::lines(text)) {
        if (TextRules::trimmed(line).isEmpty())
            continue;
        out.append({out.size(), line.toString(), detectLevel(line)});
    }
    return out;
}

} // namespace kestrov
