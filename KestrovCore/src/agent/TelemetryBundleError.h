#pragma once

#include "agent/AgentTransportError.h"
#include "ssh/RunnerError.h"

#include <QString>

#include <variant>

namespace kestrov {

// Why a server's bundle could not be had: the agent refused or failed (any agent error but
// `unreachable`, which falls back to the script), or the collection script failed.
struct TelemetryBundleError {
    std::variant<AgentTransportError, RunnerError> error;

    bool operator==(const TelemetryBundleError&) const = default;
};

// The failing source's own text, which the server's failure entry carries.
QString description(const TelemetryBundleError& error);

} // namespace kestrov
