#pragma once

#include <QDateTime>

#include <functional>

namespace kestrov {

// Where the data model reads "now". Tests pass a fixed clock; everything else uses systemClock().
using Clock = std::function<QDateTime()>;

inline Clock systemClock()
{
    return [] { return QDateTime::currentDateTimeUtc(); };
}

// How many seconds, with their fraction, lie from `then` to `now`: the age of something stamped
// `then`; negative when `then` is later.
inline double secondsBetween(const QDateTime& then, const QDateTime& now)
{
    return static_cast<double>(then.msecsTo(now)) / 1000.0;
}

} // namespace kestrov
