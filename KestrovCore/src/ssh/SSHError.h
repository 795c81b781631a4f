#pragma once

#include <QString>

namespace kestrov {

// How an ssh child failed: it could not be found, it ran past its time-out, or it ended with a status
// other than 0. ssh itself ends with 255 when it cannot connect or sign in, so nonZeroExit covers
// those as well as a remote command that failed.
struct SSHError {
    enum class Kind { nonZeroExit, missingSSH, timeout };

    Kind kind = Kind::nonZeroExit;
    qint32 status = 0; // the child's termination status; nonZeroExit only
    QString standardError; // what the child wrote to standard error; nonZeroExit only

    static SSHError nonZeroExit(qint32 status, const QString& standardError)
    {
        return {Kind::nonZeroExit, status, standardError};
    }
    static SSHError missingSSH() { return {Kind::missingSSH, 0, {}}; }
    static SSHError timeout() { return {Kind::timeout, 0, {}}; }

    bool operator==(const SSHError&) const = default;
};

// The text the user reads; callers show it unchanged.
QString description(const SSHError& error);

} // namespace kestrov
