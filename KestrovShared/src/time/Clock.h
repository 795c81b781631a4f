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

} // namespace kestrov
