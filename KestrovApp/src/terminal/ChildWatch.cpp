#include "terminal/ChildWatch.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/syscall.h>
#endif

namespace kestrov {

namespace {

constexpr std::chrono::milliseconds pollInterval{50};

} // namespace

ChildWatch::ChildWatch(pid_t pid, QObject* parent)
    : QObject(parent)
    , m_pid(pid)
{
    m_killTimer.setSingleShot(true);
    connect(&m_killTimer, &QTimer::timeout, this, [this] { signalGroup(SIGKILL); });
#if defined(__linux__) && defined(SYS_pidfd_open)
    // Through syscall(): glibc 2.36's <sys/pidfd.h> lacks C linkage for C++ (and older glibc lacks it).
    m_pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
#endif
    if (m_pidfd >= 0) {
        m_notifier = new QSocketNotifier(m_pidfd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &ChildWatch::reap);
    } else {
        connect(&m_pollTimer, &QTimer::timeout, this, &ChildWatch::reap);
        m_pollTimer.start(pollInterval);
    }
}

ChildWatch::~ChildWatch()
{
    if (!m_exited) {
        // SIGKILL cannot be caught, so this wait is short.
        signalGroup(SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) { }
    }
    if (m_pidfd >= 0)
        ::close(m_pidfd);
}

void ChildWatch::hangUp()
{
    if (m_exited)
        return;
    signalGroup(SIGHUP);
    if (!m_killTimer.isActive())
        m_killTimer.start(hangUpGrace);
}

std::optional<int> ChildWatch::exitCodeOf(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    // Death by a signal reads as 128 + the signal's number, as shells report it in $?.
    if (WIFSIGNALED(waitStatus))
        return 128 + WTERMSIG(waitStatus);
    return std::nullopt;
}

void ChildWatch::reap()
{
    int status = 0;
    pid_t reaped = -1;
    do {
        reaped = ::waitpid(m_pid, &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == 0)
        return;
    m_exited = true;
    m_killTimer.stop();
    m_pollTimer.stop();
    if (m_notifier) {
        // The notifier is in its own signal here: it goes later, its pidfd at once.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
        ::close(m_pidfd);
        m_pidfd = -1;
    }
    // Someone else reaped it (SIGCHLD set to be ignored, for one): the code is lost.
    emit exited(reaped == m_pid ? exitCodeOf(status) : std::nullopt);
}

void ChildWatch::signalGroup(int signal) const
{
    // The unreaped child keeps its pid, and with it its group's id, from being reused.
    if (m_exited)
        return;
    if (::kill(-m_pid, signal) != 0)
        ::kill(m_pid, signal);
}

} // namespace kestrov
