#pragma once

#include <QString>
#include <QtGlobal>

namespace kestrov {

// What one child process left behind: its status and both output streams as text. (The streams are
// not called stdout and stderr: those are macros of the C library on some platforms.)
struct ProcessLaunchResult {
    qint32 exitCode = 0; // the termination status as the platform reports it
    QString standardOutput; // UTF-8; a byte that does not decode reads as U+FFFD
    QString standardError;

    bool operator==(const ProcessLaunchResult&) const = default;
};

} // namespace kestrov
