#pragma once

#include <QString>

#include <optional>

namespace kestrov {

// Where the terminal's session stands.
struct ODTerminalState {
    enum class Kind { closed, idle, starting, live };

    Kind kind = Kind::idle;
    // The ended child's exit code; only for `closed`, and absent when the session was stopped or no code came.
    std::optional<int> exitCode;

    static ODTerminalState closed(std::optional<int> code) { return {Kind::closed, code}; }
    static ODTerminalState idle() { return {Kind::idle, std::nullopt}; }
    static ODTerminalState starting() { return {Kind::starting, std::nullopt}; }
    static ODTerminalState live() { return {Kind::live, std::nullopt}; }

    // "Closed", "Closed 7", "Idle", "Starting", "Live".
    QString label() const;

    bool operator==(const ODTerminalState&) const = default;
};

} // namespace kestrov
