#include "text/TextRules.h"

#include <QTextBoundaryFinder>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#if defined(__APPLE__)
#include <xlocale.h>
#else
#include <locale.h>
#endif

namespace kestrov::TextRules {

namespace {

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A: // LF
    case 0x000B: // VT
    case 0x000C: // FF
    case 0x000D: // CR
    case 0x0085: // NEL
    case 0x2028: // LINE SEPARATOR
    case 0x2029: // PARAGRAPH SEPARATOR
        return true;
    default:
        return false;
    }
}

QList<QStringView> splitRuns(QStringView text, bool (*isSeparator)(QChar), qsizetype maxParts)
{
    QList<QStringView> out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isSeparator(text[i]))
            continue;
        if (i > start)
            out.append(text.mid(start, i - start));
        start = i + 1;
        if (maxParts > 0 && out.size() == maxParts - 1)
            break;
    }
    if (start < text.size())
        out.append(text.mid(start));
    return out;
}

QList<QStringView> lines(QStringView text)
{
    // splitRuns(text, isLineBreak), with the test inline: collection output runs to many kilobytes a pass.
    QList<QStringView> out;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if ((c > 0x000D && c < 0x0085) || !isLineBreak(c))
            continue;
        if (i > start)
            out.append(text.sliced(start, i - start));
        start = i + 1;
    }
    if (start < size)
        out.append(text.sliced(start));
    return out;
}

QStringView trimmed(QStringView text)
{
    // QChar::isSpace covers every Unicode separator (U+2028 and U+2029 among them) plus TAB, LF, VT,
    // FF, CR and U+0085: white space and line breaks alike.
    return text.trimmed();
}

QStringView trimmedSpacesAndTabs(QStringView text)
{
    const auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    while (!text.isEmpty() && blank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text;
}

qsizetype charactersEnd(QStringView text, qsizetype count)
{
    if (count <= 0)
        return 0;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype seen = 0; characters.toNextBoundary() != -1;) {
        if (++seen == count)
            return characters.position();
    }
    return text.size();
}

qsizetype lastCharactersStart(QStringView text, qsizetype count)
{
    if (count <= 0)
        return text.size();
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    characters.toEnd();
    for (qsizetype seen = 0; characters.toPreviousBoundary() != -1;) {
        if (++seen == count)
            return characters.position();
    }
    return 0;
}

QList<QStringView> splitTrimmed(QStringView text, QChar separator)
{
    QList<QStringView> parts = text.split(separator);
    for (QStringView& part : parts)
        part = trimmed(part);
    return parts;
}

std::optional<QString> trimmedOrAbsent(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QStringView rest = trimmed(*text);
    if (rest.isEmpty())
        return std::nullopt;
    return rest.toString();
}

std::optional<qint64> readInt64(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == u'+' || text[0] == u'-') {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;

    // Accumulate as a negative number so that the minimum value fits.
    constexpr qint64 minValue = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        if (value < (minValue + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    if (value == minValue)
        return std::nullopt;
    return -value;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// An optional sign, decimal digits with at most one point among them (at least one digit), and an optional
// exponent of decimal digits. strtod would also read hexadecimal ("0x64" as 100), which no tool that the
// parsers read prints for a figure.
bool isDecimalNumber(QStringView text)
{
    qsizetype i = 0;
    const auto skipSign = [&] {
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ++i;
    };
    skipSign();
    qsizetype digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (isAsciiDigit(text[i]))
            ++digits;
        else if (text[i] == u'.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        skipSign();
        const qsizetype exponentStart = i;
        while (i < text.size() && isAsciiDigit(text[i]))
            ++i;
        if (i == exponentStart)
            return false;
    }
    return i == text.size();
}

// inf, infinity or nan in any case, after an optional sign.
bool isNonFiniteWord(QStringView text)
{
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-'))
        text = text.sliced(1);
    return text.compare(u"inf", Qt::CaseInsensitive) == 0 || text.compare(u"infinity", Qt::CaseInsensitive) == 0
        || text.compare(u"nan", Qt::CaseInsensitive) == 0;
}

std::optional<double> readStrtod(QStringView text)
{
    if (!isDecimalNumber(text) && !isNonFiniteWord(text))
        return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    const char* begin = bytes.constData();
    char* end = nullptr;
    const double value = strtod_l(begin, &end, cLocale());
    if (end != begin + bytes.size() || end == begin)
        return std::nullopt;
    return value;
}

std::optional<double> readDouble(QStringView text)
{
    const std::optional<double> value = readStrtod(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

} // namespace kestrov::TextRules
