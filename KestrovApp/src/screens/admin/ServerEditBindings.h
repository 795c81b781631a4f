#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kestrov {

// How the server editor's text fields read and write the record's fields: pure functions of the text typed and
// the value held.
namespace ServerEditBindings {

// A whole decimal number within 64 bits (an optional sign, then digits only) becomes the value; anything else,
// the empty text included, keeps `current`. No range check: 0, negative ports and ports above 65535 are kept.
qint64 integer(const QString& text, qint64 current);
QString integerText(qint64 value);

// Empty means absent; any other text is kept exactly as typed, spaces included.
std::optional<QString> optionalText(const QString& text);
QString optionalTextText(const std::optional<QString>& value);

// Cut at every comma, each piece trimmed, empty pieces dropped; duplicates stay, in order.
QStringList list(const QString& text);
QString listText(const QStringList& value);

} // namespace ServerEditBindings

} // namespace kestrov
