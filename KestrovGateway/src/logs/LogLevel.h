#pragma once

#include "wire/WireEnum.h"

#include <QtGlobal>

#include <array>

namespace kestrov {

// The severity a log line reads as, guessed from its words.
enum class LogLevel { info, warn, error };

template <>
struct EnumTable<LogLevel> {
    static constexpr std::array<EnumCase<LogLevel>, 3> cases{{
        {LogLevel::info, "info", "info"},
        {LogLevel::warn, "warn", "warn"},
        {LogLevel::error, "error", "error"},
    }};
};

inline size_t qHash(LogLevel level, size_t seed = 0)
{
    return ::qHash(static_cast<int>(level), seed);
}

} // namespace kestrov
