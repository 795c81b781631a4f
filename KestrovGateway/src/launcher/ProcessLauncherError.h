#pragma once

#include <QString>

namespace kestrov {

// Why a child gave no result.
struct ProcessLauncherError {
    enum class Kind {
        executableMissing, // nothing at the executable's path; nothing was started
        timeout, // it ran past its time-out and was ended; its output is dropped
        platform, // the system refused to start it, or the program is going down; `message` says which
    };

    Kind kind = Kind::platform;
    QString path; // executableMissing only
    QString message; // platform only

    static ProcessLauncherError executableMissing(const QString& path) { return {Kind::executableMissing, path, {}}; }
    static ProcessLauncherError timeout() { return {Kind::timeout, {}, {}}; }
    static ProcessLauncherError platform(const QString& message) { return {Kind::platform, {}, message}; }

    bool operator==(const ProcessLauncherError&) const = default;
};

// "Executable not found: <path>", "Process timed out." or the platform's own text.
QString description(const ProcessLauncherError& error);

} // namespace kestrov
