#pragma once

#include <QString>

namespace kestrov {

// Why a tunnel did not come up: ssh ended before the forwarded port answered, the port did not answer
// in time, ssh is missing, or no free local port could be had. The error output is everything ssh
// wrote to standard error, untrimmed.
struct SSHTunnelError {
    enum class Kind { exitedEarly, startupTimeout, missingSSH, couldNotPickPort };

    Kind kind = Kind::exitedEarly;
    qint32 status = 0; // ssh's termination status; exitedEarly only
    QString errorOutput; // exitedEarly and startupTimeout only

    static SSHTunnelError exitedEarly(qint32 status, const QString& errorOutput)
    {
        return {Kind::exitedEarly, status, errorOutput};
    }
    static SSHTunnelError startupTimeout(const QString& errorOutput) { return {Kind::startupTimeout, 0, errorOutput}; }
    static SSHTunnelError missingSSH() { return {Kind::missingSSH, 0, {}}; }
    static SSHTunnelError couldNotPickPort() { return {Kind::couldNotPickPort, 0, {}}; }

    bool operator==(const SSHTunnelError&) const = default;
};

// The text the user reads; callers show it unchanged.
QString description(const SSHTunnelError& error);

} // namespace kestrov
