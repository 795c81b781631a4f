#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// The text rules every parser of server output follows, in one place so that they agree.
namespace TextRules {

// Cuts at every line break (LF, CR, CR LF, VT, FF, U+0085, U+2028, U+2029) and drops empty lines.
QList<QStringView> lines(QStringView text);

bool isLineBreak(QChar c);

// Removes Unicode white space and line breaks at both ends.
QStringView trimmed(QStringView text);

// An optional '+' or '-' followed by ASCII digits making up the whole text, within the signed 64-bit range.
std::optional<qint64> readInt64(QStringView text);

// The whole text as strtod reads it in the C locale (sign, fraction, exponent, hexadecimal form, inf and
// nan in any case), with no white space and nothing left over. NaN and infinities count as "no number":
// no record field and no JSON document can carry them.
std::optional<double> readDouble(QStringView text);

} // namespace TextRules

} // namespace kestrov
