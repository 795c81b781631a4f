#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>

namespace kestrov {

// Pretty-printed JSON with keys in sorted order at every depth, as the files under ~/.kestrov are written.
namespace JsonText {

QByteArray pretty(const QJsonObject& object);
QByteArray pretty(const QJsonArray& array);

} // namespace JsonText

} // namespace kestrov
