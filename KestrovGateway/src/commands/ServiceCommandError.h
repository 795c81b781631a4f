#pragma once

#include "launcher/ProcessLauncherError.h"

#include <QString>
#include <QUrl>

#include <variant>

namespace kestrov {

// How a service command failed on its own terms: the opener refused the URL, a child ended with a
// status that means failure, or a value was refused before anything started.
struct ServiceCommandError {
    enum class Kind {
        urlOpenFailed,
        sshFailed,
        launchctlFailed, // the local service manager (systemctl --user here)
        processKillFailed,
        refused, // a host or unit name that would turn into an option or a shell command; nothing started
    };

    Kind kind = Kind::sshFailed;
    QUrl url; // urlOpenFailed
    qint32 code = 0; // the child's exit status
    QString standardError; // the child's standard error, trimmed
    QString message; // refused

    static ServiceCommandError urlOpenFailed(const QUrl& url) { return {Kind::urlOpenFailed, url, 0, {}, {}}; }
    static ServiceCommandError sshFailed(qint32 code, const QString& standardError)
    {
        return {Kind::sshFailed, {}, code, standardError, {}};
    }
    static ServiceCommandError launchctlFailed(qint32 code, const QString& standardError)
    {
        return {Kind::launchctlFailed, {}, code, standardError, {}};
    }
    static ServiceCommandError processKillFailed(qint32 code, const QString& standardError)
    {
        return {Kind::processKillFailed, {}, code, standardError, {}};
    }
    static ServiceCommandError refused(const QString& message) { return {Kind::refused, {}, 0, {}, message}; }

    bool operator==(const ServiceCommandError&) const = default;
};

// "ssh exited with code 255: <stderr>", "Could not open <url>", ...
QString description(const ServiceCommandError& error);

// What a command can fail with: its own error, or the launcher's (a missing executable, a time-out,
// a child the system would not start), passed on unchanged.
using ServiceCommandFailure = std::variant<ServiceCommandError, ProcessLauncherError>;

QString description(const ServiceCommandFailure& failure);

} // namespace kestrov
