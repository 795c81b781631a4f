#pragma once

#include "model/AppSnapshot.h"

#include <QJsonArray>
#include <QJsonObject>

#include <variant>

namespace kestrov::test {

// Markup that would show as a picture if a view read it as rich text; the source names nothing that exists.
inline const QString hostileMarkup = QStringLiteral("<img src=\"kestrov-hostile:picture\"><b>");

namespace hostile {

using JsonStep = std::variant<QString, qsizetype>;
using JsonPath = QList<JsonStep>;

inline void textPaths(const QJsonValue& value, JsonPath& path, QList<JsonPath>& out)
{
    if (value.isString()) {
        out.append(path);
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            path.append(i);
            textPaths(array[i], path, out);
            path.removeLast();
        }
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            path.append(it.key());
            textPaths(it.value(), path, out);
            path.removeLast();
        }
    }
}

inline QJsonValue valueAt(QJsonValue value, const JsonPath& path)
{
    for (const JsonStep& step : path) {
        if (const auto* key = std::get_if<QString>(&step))
            value = value.toObject().value(*key);
        else
            value = value.toArray().at(std::get<qsizetype>(step));
    }
    return value;
}

inline QJsonValue replaced(const QJsonValue& value, const JsonPath& path, qsizetype depth, const QJsonValue& with)
{
    if (depth == path.size())
        return with;
    if (const auto* key = std::get_if<QString>(&path[depth])) {
        QJsonObject object = value.toObject();
        object.insert(*key, replaced(object.value(*key), path, depth + 1, with));
        return object;
    }
    const qsizetype index = std::get<qsizetype>(path[depth]);
    QJsonArray array = value.toArray();
    array.replace(index, replaced(array.at(index), path, depth + 1, with));
    return array;
}

} // namespace hostile

// `base` with hostileMarkup in front of every text the records take as free text: each text is tried on its own and
// kept only when the snapshot still decodes with it in place (a date, identifier or fixed value that would no longer
// decode keeps its own text).
inline AppSnapshot hostileSnapshot(const AppSnapshot& base)
{
    QJsonValue json = base.toJson();
    QList<hostile::JsonPath> paths;
    hostile::JsonPath path;
    hostile::textPaths(json, path, paths);
    for (const hostile::JsonPath& text : paths) {
        const QJsonValue marked(hostileMarkup + hostile::valueAt(json, text).toString());
        const QJsonValue trial = hostile::replaced(json, text, 0, marked);
        const std::optional<AppSnapshot> decoded = AppSnapshot::fromJson(trial);
        if (decoded && hostile::valueAt(decoded->toJson(), text) == marked)
            json = trial;
    }
    return AppSnapshot::fromJson(json).value_or(base);
}

} // namespace kestrov::test
