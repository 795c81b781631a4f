#pragma once

#include <QString>

namespace kestrov {

// Figures written into texts, always in the C locale, whatever the process or Qt default locale is.

// The value truncated toward zero (through checkedInt64), in decimal without grouping. A value with
// no whole number (NaN, an infinity, beyond 64 bits) is written "—" rather than a made-up figure.
QString wholeNumberText(double value);

// The value as printf's "%.<decimals>f" writes it in the C locale: rounded from its exact binary
// value, ties to even ("%.1f" of 0.25 is "0.2"; QString::asprintf would write "0.3"). NaN and
// infinities are written "nan", "inf" and "-inf", as printf writes them. `decimals` is clamped to
// 0...17.
QString fixedDecimalText(double value, int decimals);

} // namespace kestrov
