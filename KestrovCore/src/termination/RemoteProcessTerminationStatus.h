#pragma once

#include "wire/WireEnum.h"

#include <array>

namespace kestrov {

// How a termination request ended: the signal went out, the request was refused before any signal,
// or the server could not be asked or would not deliver the signal.
enum class RemoteProcessTerminationStatus { sent, rejected, failed };

template <>
struct EnumTable<RemoteProcessTerminationStatus> {
    static constexpr std::array<EnumCase<RemoteProcessTerminationStatus>, 3> cases{{
        {RemoteProcessTerminationStatus::sent, "sent", "sent"},
        {RemoteProcessTerminationStatus::rejected, "rejected", "rejected"},
        {RemoteProcessTerminationStatus::failed, "failed", "failed"},
    }};
};

} // namespace kestrov
