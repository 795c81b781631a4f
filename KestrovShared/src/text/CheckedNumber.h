#pragma once

#include <QtGlobal>

#include <optional>

namespace kestrov {

// The one way a double becomes an integer: truncation toward zero, and no value at all for NaN,
// infinities and anything outside the signed 64-bit range (where a plain cast is undefined).
std::optional<qint64> checkedInt64(double value);

// The same, with a fallback for the cases without a value.
qint64 checkedInt64(double value, qint64 fallback);

} // namespace kestrov
