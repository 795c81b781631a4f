#pragma once

#include "wire/WireEnum.h"

#include <array>

namespace kestrov {

// The signal a termination request sends: `kill` is given a hyphen and the raw value.
enum class RemoteProcessSignal { terminate, kill };

template <>
struct EnumTable<RemoteProcessSignal> {
    static constexpr std::array<EnumCase<RemoteProcessSignal>, 2> cases{{
        {RemoteProcessSignal::terminate, "TERM", "SIGTERM"},
        {RemoteProcessSignal::kill, "KILL", "SIGKILL"},
    }};
};

} // namespace kestrov
