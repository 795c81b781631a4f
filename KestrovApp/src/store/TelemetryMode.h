#pragma once

#include "wire/WireEnum.h"

namespace kestrov {

// Where the screens' telemetry comes from. Collection runs over SSH in both; demo only keeps the
// notifier and the detectors quiet.
enum class TelemetryMode { demo, ssh };

template <>
struct EnumTable<TelemetryMode> {
    static constexpr std::array<EnumCase<TelemetryMode>, 2> cases{{
        {TelemetryMode::demo, "demo", "Demo"},
        {TelemetryMode::ssh, "ssh", "SSH"},
    }};
};

} // namespace kestrov
