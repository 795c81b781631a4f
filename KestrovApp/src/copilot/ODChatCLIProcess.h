#pragma once

#include "copilot/ODChatOutcome.h"
#include "copilot/ODChatRunner.h"

#include <QFuture>
#include <QString>
#include <QStringList>

namespace kestrov {

namespace ODChatCLI {

// Far above any real answer (the copilot keeps 24,000 characters of one), and above what a verbose tool
// writes to its error stream.
inline constexpr qint64 defaultOutputLimit = 16 * 1024 * 1024;

// How one call of the tool is run.
struct RunOptions {
    // Seconds the child may take before it is asked to stop (SIGTERM), then 2 s before SIGKILL, then 1 s.
    double timeoutSeconds = 120;
    // Where the call's own folder is made; empty for the program's private temporary folder.
    QString temporaryFolder{};
    ODChatRunner::RegisterChild registerChild{};
    ODChatRunner::ReleaseChild releaseChild{};
    // Bytes the child may write to each of its two streams; past that it is stopped and the call fails.
    qint64 outputLimit = defaultOutputLimit;
};

// The environment the tool runs in: the program's own, without the ANTHROPIC_ keys that would send it
// elsewhere than the user's subscription, and with nonessential traffic off.
QStringList childEnvironment(const QStringList& programEnvironment);

// Runs one child of `binary` and blocks until it ends or is stopped. The call gets a folder of its own
// (0700) that holds the two buffer files (0600, made exclusively) and is the child's working folder,
// so the tool reads no other call's files; the folder goes when the call ends, whatever the outcome.
// Standard input is the null device. The buffers are read only once the child has ended, so however
// much it prints it never stalls on a full pipe; a child that writes more than outputLimit to either is
// stopped at once. The child leads a process group of its own: on a time-out or an overflow the whole
// group is stopped, and what the tool left running is killed when it ends.
ODChatOutcome run(const QString& binary, const QStringList& arguments, const RunOptions& options);

// The same on a thread of its own (the wait may take minutes and must not hold a pool's thread).
QFuture<ODChatOutcome> runAsync(const QString& binary, const QStringList& arguments, const RunOptions& options);

} // namespace ODChatCLI

} // namespace kestrov
