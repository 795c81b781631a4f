#pragma once

#include "ssh/SSHError.h"

#include <QString>

#include <optional>

namespace kestrov {

// Why a remote command gave no output: the ssh child's own failure (SSHError), or a failure on this
// machine before or around the child, whose text says what went wrong.
struct RunnerError {
    enum class Kind {
        ssh, // sshError holds the case
        platform, // the system's own error text: files could not be prepared, the child could not start
        unusableServer, // a host, user or jump host that ssh would take for an option or a shell command
        controlPathTooLong, // the control socket would not fit the system's socket path limit
        outputTooLarge, // the command wrote more than the runner takes, so it was stopped
    };

    Kind kind = Kind::platform;
    std::optional<SSHError> sshError; // exactly for Kind::ssh
    QString message; // the text of the other kinds

    static RunnerError ssh(const SSHError& error) { return {Kind::ssh, error, {}}; }
    static RunnerError platform(const QString& message) { return {Kind::platform, std::nullopt, message}; }
    static RunnerError unusableServer(const QString& message) { return {Kind::unusableServer, std::nullopt, message}; }
    static RunnerError controlPathTooLong(const QString& message)
    {
        return {Kind::controlPathTooLong, std::nullopt, message};
    }

    static RunnerError outputTooLarge(qint64 limitBytes);

    bool isSSH(SSHError::Kind sshKind) const { return sshError && sshError->kind == sshKind; }

    bool operator==(const RunnerError&) const = default;
};

// The text the user reads: the SSHError's description, or the message.
QString description(const RunnerError& error);

} // namespace kestrov
