#include "parsers/RecorderLineParser.h"

#include "text/TextRules.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>

namespace kestrov::RecorderLineParser {

QList<RecorderLogPoint> parse(QStringView text)
{
    // The recorder writes times as plain numbers of seconds.
    const JsonContext context{JsonDateForm::secondsSince1970};
    QList<RecorderLogPoint> points;
    // Cut at LF only; trimming then drops the CR of a CR LF line end, so such logs read too.
    for (QStringView piece : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringView line = TextRules::trimmed(piece);
        if (!line.startsWith(u'{'))
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            continue;
        if (auto point = RecorderLogPoint::fromJson(document.object(), context))
            points.append(std::move(*point));
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const RecorderLogPoint& a, const RecorderLogPoint& b) { return a.t < b.t; });
    return points;
}

std::optional<RecorderLogPoint> latestSnapshot(QStringView text)
{
    const QList<RecorderLogPoint> points = parse(text);
    for (auto it = points.crbegin(); it != points.crend(); ++it) {
        if (it->phase == u"snapshot")
            return *it;
    }
    return std::nullopt;
}

std::optional<StackFrame> latestStack(QStringView text)
{
    const QList<RecorderLogPoint> points = parse(text);
    for (auto it = points.crbegin(); it != points.crend(); ++it) {
        if (it->pySpy && !it->pySpy->isEmpty())
            return it->pySpy->first();
    }
    return std::nullopt;
}

} // namespace kestrov::RecorderLineParser
