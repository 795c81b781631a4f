#pragma once

#include <utility>

namespace kestrov {

// A copy of a record with one field replaced, for the records' `withServerName` and the like.
template <class Record, class Field>
[[nodiscard]] Record copyWith(const Record& record, Field Record::*field, Field value)
{
    Record copy = record;
    copy.*field = std::move(value);
    return copy;
}

} // namespace kestrov
