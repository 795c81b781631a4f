#include "terminal/PtyProcess.h"

#include "terminal/ChildWatch.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>
#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#if defined(__APPLE__)
#include <util.h>
#else
#include <pty.h>
#endif

namespace kestrov {

namespace {

constexpr qsizetype readChunk = 64 * 1024;
// Output still in the terminal when the child ends is read before finished; a left-behind grandchild
// that keeps writing is cut off after this much.
constexpr qsizetype finalOutputLimit = 1024 * 1024;

// Everything the child needs after the fork, built before it: in a threaded program the child may only
// call async-signal-safe functions until it executes the program.
struct ChildPlan {
    std::vector<QByteArray> arguments;
    std::vector<QByteArray> environment;
    std::vector<char*> argv;
    std::vector<char*> envp;
    QByteArray failure;
    int highestDescriptor = 0;
};

ChildPlan planFor(const QString& program, const QStringList& arguments, const QStringList& environment)
{
    ChildPlan plan;
    plan.arguments.push_back(QFile::encodeName(program));
    for (const QString& argument : arguments)
        plan.arguments.push_back(argument.toUtf8());
    for (const QString& entry : environment)
        plan.environment.push_back(entry.toUtf8());
    for (QByteArray& argument : plan.arguments)
        plan.argv.push_back(argument.data());
    plan.argv.push_back(nullptr);
    for (QByteArray& entry : plan.environment)
        plan.envp.push_back(entry.data());
    plan.envp.push_back(nullptr);
    plan.failure = "Could not run " + QFile::encodeName(program) + "\n";
    plan.highestDescriptor = int(::sysconf(_SC_OPEN_MAX));
    return plan;
}

[[noreturn]] void runChild(const ChildPlan& plan)
{
    // Ignored signals and the blocked-signal mask survive exec; the program gets the defaults.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction defaults { };
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &defaults, nullptr);

#ifdef IUTF8
    // Line editing then erases whole UTF-8 characters; ssh passes the mode on to the remote terminal.
    termios modes{};
    if (::tcgetattr(STDIN_FILENO, &modes) == 0) {
        modes.c_iflag |= IUTF8;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    }
#endif

    // Descriptors this process opened without close-on-exec (sockets, pipes) stay out of the program.
#ifdef __linux__
    if (::close_range(3, ~0U, 0) != 0)
#endif
        for (int descriptor = 3; descriptor < plan.highestDescriptor; ++descriptor)
            ::close(descriptor);

    ::execve(plan.argv[0], plan.argv.data(), plan.envp.data());
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, plan.failure.constData(), plan.failure.size());
    ::_exit(127);
}

// Writes as much of `bytes` as the terminal takes now: the count, or -1 when the terminal failed.
qsizetype writeSome(int descriptor, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.data() + done, std::size_t(bytes.size() - done));
        if (count > 0)
            done += count;
        else if (count < 0 && errno == EINTR)
            continue;
        else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        else
            return -1;
    }
    return done;
}

} // namespace

PtyProcess::PtyProcess(QObject* parent)
    : QObject(parent)
{
}

PtyProcess::~PtyProcess()
{
    closeTerminal();
    if (!m_running || !m_watch)
        return;
    m_watch->hangUp();
    // The watch outlives this object on the application until the child has ended: it is killed after
    // the grace period, and reaped either way. Without an application the watch kills it now.
    QCoreApplication* application = QCoreApplication::instance();
    if (application && application->thread() == m_watch->thread()) {
        disconnect(m_watch, nullptr, this, nullptr);
        m_watch->setParent(application);
        connect(m_watch, &ChildWatch::exited, m_watch, &QObject::deleteLater);
    }
}

std::expected<void, QString>
PtyProcess::start(const QString& program, const QStringList& arguments, const QStringList& environment)
{
    if (m_running)
        return std::unexpected(QStringLiteral("A program is already running in this terminal."));

    const ChildPlan plan = planFor(program, arguments, environment);
    winsize size{};
    size.ws_col = static_cast<unsigned short>(m_columns);
    size.ws_row = static_cast<unsigned short>(m_rows);
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0)
        return std::unexpected(QStringLiteral("Could not open a terminal: %1").arg(qt_error_string(errno)));
    if (pid == 0)
        runChild(plan);

    // Children this process starts later must not hold the terminal open.
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    m_master = master;
    m_pid = pid;
    m_running = true;
    m_exitCode.reset();
    m_readNotifier = new QSocketNotifier(master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyProcess::readOutput);
    m_writeNotifier = new QSocketNotifier(master, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PtyProcess::writeQueued);
    m_watch = new ChildWatch(pid, this);
    connect(m_watch, &ChildWatch::exited, this, &PtyProcess::onChildExited);
    return {};
}

bool PtyProcess::write(QByteArrayView bytes)
{
    if (!m_running || m_master < 0)
        return false;
    if (!m_queued.isEmpty()) {
        m_queued.append(bytes);
        return true;
    }
    const qsizetype written = writeSome(m_master, bytes);
    if (written < 0)
        return false;
    if (written < bytes.size()) {
        m_queued = bytes.sliced(written).toByteArray();
        m_writeNotifier->setEnabled(true);
    }
    return true;
}

bool PtyProcess::writeAnswer(QByteArrayView bytes)
{
    if (m_queued.size() >= answerQueueLimit)
        return false;
    return write(bytes);
}

void PtyProcess::resize(int columns, int rows)
{
    m_columns = std::clamp(columns, 1, 65535);
    m_rows = std::clamp(rows, 1, 65535);
    applySize();
}

void PtyProcess::terminate()
{
    if (!m_running)
        return;
    closeTerminal();
    m_watch->hangUp();
}

void PtyProcess::readOutput()
{
    QByteArray chunk(readChunk, Qt::Uninitialized);
    const ssize_t count = ::read(m_master, chunk.data(), std::size_t(readChunk));
    if (count > 0) {
        chunk.truncate(count);
        emit outputReceived(chunk);
        return;
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    // EIO: the child's side is closed. The end itself is reported when the child is reaped.
    m_readNotifier->setEnabled(false);
}

void PtyProcess::writeQueued()
{
    const qsizetype written = writeSome(m_master, m_queued);
    if (written < 0)
        m_queued.clear();
    else
        m_queued.remove(0, written);
    if (m_queued.isEmpty())
        m_writeNotifier->setEnabled(false);
}

// Reads what the child wrote before it ended; false when this object was destroyed meanwhile.
bool PtyProcess::drainOutput()
{
    const QPointer<PtyProcess> alive(this);
    qsizetype total = 0;
    while (alive && m_master >= 0 && total < finalOutputLimit) {
        QByteArray chunk(readChunk, Qt::Uninitialized);
        const ssize_t count = ::read(m_master, chunk.data(), std::size_t(readChunk));
        if (count < 0 && errno == EINTR)
            continue;
        // EIO once every holder of the child's side has closed it and all was read; EAGAIN when a
        // grandchild still holds it.
        if (count <= 0)
            break;
        chunk.truncate(count);
        total += count;
        emit outputReceived(chunk);
    }
    return alive;
}

void PtyProcess::onChildExited(std::optional<int> exitCode)
{
    if (!drainOutput())
        return;
    closeTerminal();
    m_watch->deleteLater();
    m_watch = nullptr;
    m_running = false;
    m_exitCode = exitCode;
    emit finished(exitCode);
}

void PtyProcess::applySize() const
{
    if (m_master < 0)
        return;
    winsize size{};
    size.ws_col = static_cast<unsigned short>(m_columns);
    size.ws_row = static_cast<unsigned short>(m_rows);
    // The kernel sends SIGWINCH to the terminal's foreground process group.
    ::ioctl(m_master, TIOCSWINSZ, &size);
}

void PtyProcess::closeTerminal()
{
    // This may run inside a notifier's own signal, so the notifiers go later.
    for (QSocketNotifier* notifier : {m_readNotifier, m_writeNotifier}) {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
    m_readNotifier = nullptr;
    m_writeNotifier = nullptr;
    m_queued.clear();
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

} // namespace kestrov
