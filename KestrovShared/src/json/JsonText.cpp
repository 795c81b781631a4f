#include "json/JsonText.h"

#include <QJsonDocument>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kestrov::JsonText {

// QJsonObject stores its keys sorted, so the document comes out in key order without extra work.
QByteArray pretty(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QByteArray pretty(const QJsonArray& array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

namespace {

// Walks without building paths; only the way back from a hit records its steps, innermost first.
bool findNonFinite(const QJsonValue& value, QStringList& stepsInnermostFirst)
{
    if (value.isDouble())
        return !std::isfinite(value.toDouble());
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (findNonFinite(array.at(i), stepsInnermostFirst)) {
                stepsInnermostFirst.append(QString::number(i));
                return true;
            }
        }
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (findNonFinite(it.value(), stepsInnermostFirst)) {
                stepsInnermostFirst.append(it.key());
                return true;
            }
        }
    }
    return false;
}

} // namespace

std::optional<QString> nonFiniteNumberPath(const QJsonValue& value)
{
    QStringList steps;
    if (!findNonFinite(value, steps))
        return std::nullopt;
    std::reverse(steps.begin(), steps.end());
    return steps.join(u'/');
}

} // namespace kestrov::JsonText
