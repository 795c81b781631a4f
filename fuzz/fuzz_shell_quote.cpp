#include "FuzzCheck.h"
#include "text/ShellQuote.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

using namespace kestrov;

namespace {

// Runs `sh -c command` and returns what it printed; aborts with the exit status when sh fails.
QByteArray runShell(const QByteArray& command)
{
    int pipeFds[2];
    FUZZ_CHECK(::pipe(pipeFds) == 0);
    const pid_t pid = ::fork();
    FUZZ_CHECK(pid >= 0);
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::execl("/bin/sh", "sh", "-c", command.constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    QByteArray printed;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0)
            printed.append(buffer, n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "sh ended with status %d for: %s\n", status, command.constData());
    FUZZ_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return printed;
}

} // namespace

// What a real POSIX shell makes of the quoted value: `sh -c 'printf %s <quoted>'` must print the
// value back unchanged, whatever quotes, expansions or line breaks it holds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 2048)
        return 0;
    // A command line cannot carry NUL bytes, and what reaches the helper is text.
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    bytes.replace('\0', "");
    const QString value = QString::fromUtf8(bytes);

    const QString quoted = ShellQuote::quoted(value);
    if (!ShellQuote::needsQuoting(value))
        FUZZ_CHECK(ShellQuote::quotedIfNeeded(value) == value);

    FUZZ_CHECK(runShell("printf %s " + quoted.toUtf8()) == value.toUtf8());
    return 0;
}
