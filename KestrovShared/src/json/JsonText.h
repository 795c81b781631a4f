#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace kestrov {

// Pretty-printed JSON with keys in sorted order at every depth, as the files under ~/.kestrov are written.
namespace JsonText {

QByteArray pretty(const QJsonObject& object);
QByteArray pretty(const QJsonArray& array);

// JSON text has no NaN or infinity: a writer would put null in their place and the value would not
// read back. The slash-separated path of the first such number ("servers/0/gpus/1/powerDrawW"),
// or none when every number can be written.
std::optional<QString> nonFiniteNumberPath(const QJsonValue& value);

} // namespace JsonText

} // namespace kestrov
