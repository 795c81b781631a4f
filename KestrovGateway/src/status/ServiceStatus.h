#pragma once

#include <QHashFunctions>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace kestrov {

// The answer of one probe of a service: up, down or undecided, with what the service reported when
// it answered and why the probe failed or stayed undecided.
struct ServiceStatus {
    enum class State { up, down, unknown };

    State state = State::unknown;
    std::optional<QString> summary; // one line
    std::optional<QString> error;

    bool operator==(const ServiceStatus&) const = default;
};

inline size_t qHash(ServiceStatus::State state, size_t seed = 0)
{
    return ::qHash(static_cast<int>(state), seed);
}

} // namespace kestrov
