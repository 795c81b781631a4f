#pragma once

#include <QString>
#include <QStringList>

namespace kestrov {

// What the SSH access script and the login retention store take from outside the server record: where
// the server asks for its own public address, which classic log files hold its sshd lines, and the
// byte cap of the retention folder. The defaults are the program's; tests point them at their own
// stand-ins.
struct SSHAccessSettings {
    // A web service that answers a plain GET with the caller's public address as text.
    QString publicAddressEndpoint = QStringLiteral("https://api.ipify.org");
    // Read in order, each only while nothing was read before it (the journal comes first).
    QStringList authLogPaths{QStringLiteral("/var/log/auth.log"), QStringLiteral("/var/log/secure")};
    // The retention folder is trimmed by whole days until it holds no more than this.
    qint64 retentionCapBytes = 10737418240;

    bool operator==(const SSHAccessSettings&) const = default;
};

} // namespace kestrov
