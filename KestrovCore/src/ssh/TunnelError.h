#pragma once

#include "ssh/SSHTunnelError.h"

#include <QString>

#include <optional>

namespace kestrov {

// Why a tunnel's start gave no local port: the tunnel's own failure (SSHTunnelError), or something
// around it, whose text says what went wrong.
struct TunnelError {
    enum class Kind {
        tunnel, // tunnelError holds the case
        platform, // the system's own error text: files could not be prepared, ssh could not start
        unusableServer, // a host, user or jump host that ssh would take for an option or a shell command
        stopped, // stop(), a newer start or the program's end came first
    };

    Kind kind = Kind::platform;
    std::optional<SSHTunnelError> tunnelError; // exactly for Kind::tunnel
    QString message; // the text of the other kinds

    static TunnelError tunnel(const SSHTunnelError& error) { return {Kind::tunnel, error, {}}; }
    static TunnelError platform(const QString& message) { return {Kind::platform, std::nullopt, message}; }
    static TunnelError unusableServer(const QString& message) { return {Kind::unusableServer, std::nullopt, message}; }
    static TunnelError stopped(const QString& message) { return {Kind::stopped, std::nullopt, message}; }

    bool isTunnel(SSHTunnelError::Kind tunnelKind) const { return tunnelError && tunnelError->kind == tunnelKind; }

    bool operator==(const TunnelError&) const = default;
};

// The text the user reads: the SSHTunnelError's description, or the message.
QString description(const TunnelError& error);

} // namespace kestrov
