#include "json/JsonText.h"

#include <QJsonDocument>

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

} // namespace kestrov::JsonText
