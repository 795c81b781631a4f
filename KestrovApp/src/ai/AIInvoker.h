#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <chrono>
#include <optional>

namespace kestrov {

// Runs a local AI command-line tool once with one prompt: `claude`, else `gemini`. Prompt in, text out;
// it knows nothing of mails or chapters, and every failure is the same "no answer", which callers
// replace with a fixed text of their own. The copilot runs `claude` through its own runner.
namespace AIInvoker {

// How many tools run at once across the program; further calls wait, in the order they came, for one to end.
inline constexpr int maxRunningTools = 3;

// How long a tool may run before it is stopped and the call gives no answer.
inline constexpr std::chrono::milliseconds defaultTimeout = std::chrono::seconds(120);

// Bytes of standard output read at most: far above a real answer (a paragraph or a chapter). A tool that
// prints more is stopped and the call gives no answer.
inline constexpr qsizetype defaultOutputLimit = 16 * 1024 * 1024;

// The folders searched, in order: "/opt/homebrew/bin/", "/usr/local/bin/", "/usr/bin/" and the home
// folder's ".local/bin/". The process's PATH is never consulted.
QStringList searchFolders();

// The first `folder + name` that is an executable file, or none.
std::optional<QString> absolutePath(const QString& toolName, const QStringList& folders);

// The arguments a tool is started with; the prompt is always the last one, exactly as given.
// `claude` runs without tools (ClaudeToolFree), `gemini` with "-p" and the prompt.
QStringList arguments(const QString& toolName, const QString& prompt);

// The answer without a surrounding Markdown code fence: trimmed; an opening fence line (with any
// language tag) dropped when a line break follows it; a closing fence dropped and the rest trimmed
// again. A fence inside the text stays.
QString stripCodeFences(QStringView answer);

// Runs the first tool found in `folders` with the prompt and answers with its standard output,
// decoded as UTF-8 and passed through stripCodeFences. No answer when no tool is found (nothing is
// started), the tool cannot start, exits with a status other than 0, prints bytes that are no valid
// UTF-8, prints more than `outputLimit` bytes (it is then killed at once), or runs longer than `timeout`
// (it is then sent SIGTERM and, 2 s later, SIGKILL). An empty answer is an answer. The tool starts
// without a shell, in a new empty folder only the user can enter (removed afterwards), with the
// program's environment and the null device as its input; its standard error is discarded. It leads a
// process group of its own, and those signals go to the whole group; what it leaves running when it
// ends is killed. The future always finishes, on a thread of its own. At most
// maxRunningTools tools run at once, so a burst of calls does not start a burst of children; a call that
// waits for room has its time-out counted from its own start.
QFuture<std::optional<QString>> invoke(const QString& prompt,
                                       const QStringList& folders = searchFolders(),
                                       std::chrono::milliseconds timeout = defaultTimeout,
                                       qsizetype outputLimit = defaultOutputLimit);

} // namespace AIInvoker

} // namespace kestrov
