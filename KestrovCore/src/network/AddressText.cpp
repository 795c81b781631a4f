#include "network/AddressText.h"

#include <QStringTokenizer>

#include <algorithm>

namespace kestrov::AddressText {

namespace {

int digitValue(char16_t c, int base)
{
    int value = -1;
    if (c >= u'0' && c <= u'9')
        value = c - u'0';
    else if (c >= u'a' && c <= u'f')
        value = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        value = c - u'A' + 10;
    return value < base ? value : -1;
}

// Reads the whole text in the given base, allowing a sign; a negative sign is only good for zero.
std::optional<quint64> readUnsigned(QStringView text, int base, quint64 maxValue)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i].unicode(), base);
        if (digit < 0)
            return std::nullopt;
        // maxValue is at most 32 bits wide, so this never overflows 64 bits.
        value = value * static_cast<quint64>(base) + static_cast<quint64>(digit);
        if (value > maxValue)
            return std::nullopt;
    }
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

} // namespace

QStringView firstPiece(QStringView text, QChar separator)
{
    for (QStringView piece : QStringTokenizer(text, separator, Qt::SkipEmptyParts))
        return piece;
    return {};
}

std::optional<quint16> firstGroupHex16(QStringView host)
{
    if (const auto value = readUnsigned(firstPiece(host, u':'), 16, 0xFFFFu))
        return static_cast<quint16>(*value);
    return std::nullopt;
}

std::optional<quint32> readDecimal32(QStringView text)
{
    if (const auto value = readUnsigned(text, 10, 0xFFFF'FFFFu))
        return static_cast<quint32>(*value);
    return std::nullopt;
}

std::optional<std::array<quint32, 4>> numericOctets(QStringView text)
{
    std::array<quint32, 4> octets{};
    int count = 0;
    for (QStringView piece : QStringTokenizer(text, u'.', Qt::SkipEmptyParts)) {
        const auto value = readDecimal32(piece);
        if (!value)
            continue;
        if (count == 4)
            return std::nullopt;
        octets[static_cast<size_t>(count++)] = *value;
    }
    if (count != 4)
        return std::nullopt;
    return octets;
}

std::optional<std::array<quint32, 4>> strictOctets(QStringView text, quint32 maxValue)
{
    std::array<quint32, 4> octets{};
    int count = 0;
    for (QStringView piece : QStringTokenizer(text, u'.', Qt::SkipEmptyParts)) {
        const auto value = readUnsigned(piece, 10, maxValue);
        if (!value || count == 4)
            return std::nullopt;
        octets[static_cast<size_t>(count++)] = static_cast<quint32>(*value);
    }
    if (count != 4)
        return std::nullopt;
    return octets;
}

std::optional<std::array<quint32, 4>> ipv4Octets(QStringView text)
{
    const auto octets = numericOctets(text);
    if (!octets || std::ranges::any_of(*octets, [](quint32 octet) { return octet > 255; }))
        return std::nullopt;
    return octets;
}

bool isSpecialIPv4(quint32 first, quint32 second)
{
    switch (first) {
    case 0:
    case 10:
    case 127:
        return true;
    case 100:
        return second >= 64 && second <= 127;
    case 169:
        return second == 254;
    case 172:
        return second >= 16 && second <= 31;
    case 192:
        return second == 168;
    default:
        return first > 223;
    }
}

} // namespace kestrov::AddressText
