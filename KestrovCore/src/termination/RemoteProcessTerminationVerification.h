#pragma once

#include "wire/WireEnum.h"

#include <array>

namespace kestrov {

// What the server said about the pid a second after the signal, when it was asked.
enum class RemoteProcessTerminationVerification { notRunning, stillRunning, unknown };

template <>
struct EnumTable<RemoteProcessTerminationVerification> {
    static constexpr std::array<EnumCase<RemoteProcessTerminationVerification>, 3> cases{{
        {RemoteProcessTerminationVerification::notRunning, "notRunning", "notRunning"},
        {RemoteProcessTerminationVerification::stillRunning, "stillRunning", "stillRunning"},
        {RemoteProcessTerminationVerification::unknown, "unknown", "unknown"},
    }};
};

} // namespace kestrov
