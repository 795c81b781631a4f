#include "FuzzCheck.h"
#include "text/TextRules.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace kestrov;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    for (QStringView line : TextRules::lines(text)) {
        FUZZ_CHECK(!line.isEmpty());
        for (QChar c : line)
            FUZZ_CHECK(!TextRules::isLineBreak(c));
    }

    const QStringView trimmed = TextRules::trimmed(text);
    FUZZ_CHECK(trimmed.isEmpty() || (!trimmed.front().isSpace() && !trimmed.back().isSpace()));

    // A whole number read from the text writes back as the same number.
    if (const auto value = TextRules::readInt64(text)) {
        FUZZ_CHECK(TextRules::readInt64(QString::number(*value)) == value);
    }
    if (const auto value = TextRules::readDouble(text)) {
        FUZZ_CHECK(std::isfinite(*value));
        FUZZ_CHECK(TextRules::readDouble(QString::number(*value, 'g', 17)) == value);
    }
    return 0;
}
