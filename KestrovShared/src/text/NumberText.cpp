#include "text/NumberText.h"

#include "text/CheckedNumber.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace kestrov {

QString wholeNumberText(double value)
{
    const std::optional<qint64> whole = checkedInt64(value);
    return whole ? QString::number(*whole) : QStringLiteral("\u2014");
}

QString fixedDecimalText(double value, int decimals)
{
    // 309 integer digits for the largest double, a sign, a point and up to 17 decimals.
    std::array<char, 330> buffer{};
    const std::to_chars_result written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                                       std::chars_format::fixed, std::clamp(decimals, 0, 17));
    if (written.ec != std::errc())
        return QString();
    return QString::fromLatin1(buffer.data(), written.ptr - buffer.data());
}

} // namespace kestrov
