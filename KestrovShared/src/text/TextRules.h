#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <type_traits>
#include <utility>

namespace kestrov {

// The text rules every parser of server output follows, in one place so that they agree.
namespace TextRules {

// Cuts at every line break (LF, CR, CR LF, VT, FF, U+0085, U+2028, U+2029) and drops empty lines.
QList<QStringView> lines(QStringView text);

bool isLineBreak(QChar c);

// Each line of `text` through `parseLine` (QStringView -> std::optional<Record>), keeping the records
// it reads, in line order.
template <class ParseLine>
auto parseEachLine(QStringView text, ParseLine parseLine)
{
    using Record = typename std::invoke_result_t<ParseLine, QStringView>::value_type;
    QList<Record> records;
    for (QStringView line : lines(text)) {
        if (auto record = parseLine(line))
            records.append(std::move(*record));
    }
    return records;
}

// Cuts at every character for which `isSeparator` holds; runs of separators and separators at either
// end give no empty parts. With `maxParts` above 0, cutting stops once maxParts - 1 parts are cut: the
// last part is the rest of the text after the one separator that ended the part before, unchanged, so
// it may begin with separators (an empty rest is no part).
QList<QStringView> splitRuns(QStringView text, bool (*isSeparator)(QChar), qsizetype maxParts = 0);

// Removes Unicode white space and line breaks at both ends.
QStringView trimmed(QStringView text);

// Removes space separators (the space, the no-break space and the other Unicode Zs characters) and
// tabs at both ends, and nothing else: line breaks stay.
QStringView trimmedSpacesAndTabs(QStringView text);

// Where the first `count` characters end, counting characters as a reader does (grapheme clusters), so a
// cut there never splits an accent or an emoji; the text's length when it has no more than `count`.
qsizetype charactersEnd(QStringView text, qsizetype count);

// Where the last `count` characters begin, counted the same way; 0 when the text has no more than `count`.
qsizetype lastCharactersStart(QStringView text, qsizetype count);

// Splits at every `separator` (no quoting; empty parts count, so "0,,x" gives three) and trims each part.
QList<QStringView> splitTrimmed(QStringView text, QChar separator);

// An optional text trimmed as trimmed() does, or none when it is absent or nothing is left.
std::optional<QString> trimmedOrAbsent(const std::optional<QString>& text);

// An optional '+' or '-' followed by ASCII digits making up the whole text, within the signed
// 64-bit range.
std::optional<qint64> readInt64(QStringView text);

// The whole text as a decimal number in the C locale (sign, decimal digits, fraction, decimal exponent),
// with no white space and nothing left over; also inf, infinity and nan in any case. No hexadecimal form:
// "0x64" is no number rather than 100. NaN and infinities count as "no number":
// no record field and no JSON document can carry them.
std::optional<double> readDouble(QStringView text);

// The same reading with NaN and infinities kept, for the one place that must tell a non-finite
// reading ("nan") from a text that is no number at all ("N/A").
std::optional<double> readStrtod(QStringView text);

} // namespace TextRules

} // namespace kestrov
