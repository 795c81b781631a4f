#include "text/CodePointOrder.h"

#include <algorithm>

namespace kestrov::CodePointOrder {

namespace {

// A UTF-16 unit moved so that units compare in code-point order: surrogates (which only occur for
// characters above U+FFFF) go above U+E000..U+FFFF, which move down to make room.
char16_t codePointRank(char16_t unit)
{
    if (unit >= 0xE000)
        return static_cast<char16_t>(unit - 0x800);
    if (unit >= 0xD800)
        return static_cast<char16_t>(unit + 0x2000);
    return unit;
}

} // namespace

bool less(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x != y)
            return codePointRank(x) < codePointRank(y);
    }
    return a.size() < b.size();
}

} // namespace kestrov::CodePointOrder
