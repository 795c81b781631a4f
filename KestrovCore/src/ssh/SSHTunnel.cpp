#include "ssh/SSHTunnel.h"

#include "concurrent/AnswerOnce.h"
#include "concurrent/InFlightThread.h"
#include "concurrent/TimerInterval.h"
#include "concurrent/WaitForResult.h"
#include "ssh/SSHArgumentParts.h"
#include "ssh/SSHChild.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QMutex>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTimer>

#include <atomic>
#include <chrono>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kestrov {

namespace {
class TunnelRun;
} // namespace

// What a tunnel object and the runs of its starts share. `current` is touched on the tunnel thread
// only; the rest from any thread.
struct SSHTunnel::Shared {
    std::atomic<qint64> localPort{0};
    QMutex mutex;
    // Counts starts and stops: a start whose number is no longer the newest when it gets to run was
    // overtaken and launches nothing. Under `mutex`.
    quint64 generation = 0;
    // The files of the newest start's child, so that stop() removes them on its caller's thread. Under
    // `mutex`.
    std::shared_ptr<SSHChildFiles> files;
    TunnelRun* current = nullptr;

    quint64 newGeneration()
    {
        const QMutexLocker lock(&mutex);
        return ++generation;
    }

    bool isNewest(quint64 start)
    {
        const QMutexLocker lock(&mutex);
        return start == generation;
    }
};

namespace {

using namespace std::chrono_literals;

constexpr auto probeInterval = 150ms;

using Shared = SSHTunnel::Shared;

struct Request {
    QString executable;
    ServerConfig server;
    QString remoteHost;
    qint64 remotePort = 0;
    double readinessTimeoutSeconds = 0;
    quint64 generation = 0;
};

TunnelError overtaken()
{
    return TunnelError::stopped(QStringLiteral("The SSH tunnel was stopped before it became ready."));
}

TunnelError quitting()
{
    return TunnelError::stopped(QStringLiteral("The SSH tunnel was stopped because the program is quitting."));
}

TunnelError tunnelError(const SSHChildSetupError& error)
{
    switch (error.kind) {
    case SSHChildSetupError::Kind::missingSSH:
        return TunnelError::tunnel(SSHTunnelError::missingSSH());
    case SSHChildSetupError::Kind::unusableServer:
        return TunnelError::unusableServer(error.message);
    case SSHChildSetupError::Kind::controlPathTooLong:
    case SSHChildSetupError::Kind::platform:
        break;
    }
    return TunnelError::platform(error.message);
}

InFlightThread<TunnelRun>& tunnelThread();

// One start, from its first check until its child has ended and the tunnel let go of it. Lives on
// the tunnel thread.
class TunnelRun : public QObject {
public:
    TunnelRun(Request request,
              std::optional<QString> savedPassword,
              AnswerOnce<TunnelStart> promise,
              std::shared_ptr<Shared> shared)
        : m_request(std::move(request))
        , m_savedPassword(std::move(savedPassword))
        , m_answer(std::move(promise))
        , m_shared(std::move(shared))
        , m_child(m_request.executable, QStringLiteral("kestrov-tunnel-"))
    {
        tunnelThread().jobs.insert(this);
        m_deadlineTimer.setSingleShot(true);
        m_deadlineTimer.setTimerType(Qt::PreciseTimer);
        m_probeTimer.setSingleShot(true);
        connect(&m_deadlineTimer, &QTimer::timeout, this, &TunnelRun::timedOut);
        connect(&m_probeTimer, &QTimer::timeout, this, &TunnelRun::probe);
    }

    ~TunnelRun() override { tunnelThread().jobs.remove(this); }

    quint64 generation() const { return m_request.generation; }

    void start()
    {
        if (!m_shared->isNewest(m_request.generation))
            return failEarly(overtaken());
        if (const auto problem = m_child.check(m_request.server))
            return failEarly(tunnelError(*problem));
        const std::optional<qint64> port = SSHTunnel::pickFreeLocalPort();
        if (!port)
            return failEarly(TunnelError::tunnel(SSHTunnelError::couldNotPickPort()));
        m_port = *port;

        // The saved password (even when empty), else the record's own when not blank; else none.
        const std::optional<QString> password
            = SSHChild::choosePassword(std::nullopt, m_savedPassword, m_request.server);
        // Files made for a start that fails are removed at once, not left for a later stop().
        if (const auto problem = m_child.makeFiles(SSHChild::Output::discarded, password.has_value()))
            return failEarly(tunnelError(*problem));
        // Standard input stays QProcess's own pipe, never written: ssh has nothing to read, and never
        // reads the program's terminal.
        QProcess* process = m_child.makeProcess(this,
                                                SSHTunnel::makeArguments(m_request.server, m_port, m_request.remoteHost,
                                                                         m_request.remotePort, password.has_value()),
                                                password);
        connect(process, &QProcess::finished, this, &TunnelRun::ended);
        connect(process, &QProcess::errorOccurred, this, &TunnelRun::failedToStart);

        // A stop() since the first check wins; otherwise its files are the ones a stop() removes.
        if (!becomeNewestFiles())
            return failEarly(overtaken());
        // A newer start replaces this tunnel's earlier child; it keeps only the newest.
        if (m_shared->current)
            m_shared->current->release();
        m_shared->current = this;
        m_shared->localPort.store(m_port);

        const auto timeout = timerInterval(m_request.readinessTimeoutSeconds);
        m_deadline = QDeadlineTimer(timeout, Qt::PreciseTimer);
        process->start();
        if (m_answer.isAnswered())
            return;
        m_deadlineTimer.start(timeout);
        probe();
    }

    // stop(): the tunnel lets go of this run. The child, when still running, is asked to terminate
    // without waiting for its end; the files go at once; a start still waiting answers `stopped`.
    void release()
    {
        letGo();
        answer(std::unexpected(overtaken()));
        deleteWhenDone();
    }

    // The program is going down: end the child at once and answer the caller.
    void abandon()
    {
        m_child.killAndReap(this);
        removeFiles();
        answer(std::unexpected(quitting()));
    }

private:
    // One round of the readiness check: the deadline first, then the child, then the port.
    void probe()
    {
        if (m_answer.isAnswered() || m_released)
            return;
        if (m_deadline.hasExpired())
            return timedOut();
        if (!m_child.isRunning())
            return; // ended() answers
        auto* socket = new QTcpSocket(this);
        connect(socket, &QTcpSocket::connected, this, [this, socket] {
            socket->abort();
            socket->deleteLater();
            // A child that was stopped meanwhile may still have answered: the tunnel is not up.
            if (!m_released)
                answer(m_port);
        });
        connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] {
            socket->deleteLater();
            if (!m_answer.isAnswered() && !m_released)
                m_probeTimer.start(probeInterval);
        });
        socket->connectToHost(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(m_port));
    }

    void timedOut()
    {
        if (m_answer.isAnswered())
            return;
        const QString errorOutput = m_child.errorText();
        // Ends this run's own child; a newer start's child, should one have replaced it, runs on.
        letGo();
        answer(std::unexpected(TunnelError::tunnel(SSHTunnelError::startupTimeout(errorOutput))));
        deleteWhenDone();
    }

    void ended(int exitCode, QProcess::ExitStatus)
    {
        if (!m_answer.isAnswered()) {
            // A child killed by a signal reports the signal's number.
            const QString errorOutput = m_child.errorText();
            removeFiles();
            if (m_shared->current == this)
                m_shared->current = nullptr;
            answer(std::unexpected(TunnelError::tunnel(SSHTunnelError::exitedEarly(exitCode, errorOutput))));
        }
        // A tunnel that was up and whose child ended by itself keeps its files until stop().
        deleteWhenDone();
    }

    void failedToStart(QProcess::ProcessError error)
    {
        // Other errors end with finished(); a child that could not start never does.
        if (error != QProcess::FailedToStart)
            return;
        const QString reason = m_child.process()->errorString();
        removeFiles();
        if (m_shared->current == this)
            m_shared->current = nullptr;
        answer(std::unexpected(TunnelError::platform(reason)));
        deleteWhenDone();
    }

    // Out of the tunnel: the child, when still running, is asked to terminate and the files go, also
    // when stop() removed them already: a child started meanwhile has made its error file again.
    void letGo()
    {
        if (m_shared->current == this)
            m_shared->current = nullptr;
        m_released = true;
        if (m_child.isRunning())
            m_child.process()->terminate();
        removeFiles();
    }

    void failEarly(const TunnelError& error)
    {
        removeFiles();
        answer(std::unexpected(error));
        deleteWhenDone();
    }

    // Unless a newer start or a stop() came since this start was asked for, this child's files become
    // the tunnel's.
    bool becomeNewestFiles()
    {
        const QMutexLocker lock(&m_shared->mutex);
        if (m_shared->generation != m_request.generation)
            return false;
        m_shared->files = m_child.files();
        return true;
    }

    void removeFiles()
    {
        m_child.removeFiles();
        const QMutexLocker lock(&m_shared->mutex);
        if (m_shared->files == m_child.files())
            m_shared->files.reset();
    }

    void answer(const TunnelStart& outcome)
    {
        if (m_answer.isAnswered())
            return;
        m_deadlineTimer.stop();
        m_probeTimer.stop();
        m_answer.answer(outcome);
    }

    // Gone once the tunnel has let go of it and no child of it runs: a running child is reaped first.
    void deleteWhenDone()
    {
        if (m_shared->current != this && !m_child.isRunning())
            deleteLater();
    }

    const Request m_request;
    const std::optional<QString> m_savedPassword;
    const AnswerOnce<TunnelStart> m_answer;
    const std::shared_ptr<Shared> m_shared;
    SSHChild m_child;
    QTimer m_deadlineTimer;
    QTimer m_probeTimer;
    QDeadlineTimer m_deadline;
    qint64 m_port = 0;
    bool m_released = false;
};

// The thread that starts and watches the ssh child of every tunnel. Never destroyed: children may
// still run when the process ends.
InFlightThread<TunnelRun>& tunnelThread()
{
    static auto* const thread = new InFlightThread<TunnelRun>(QStringLiteral("KestrovTunnel"));
    return *thread;
}

} // namespace

SSHTunnel::SSHTunnel(ServerConfig server, QString remoteHost, qint64 remotePort)
    : SSHTunnel(std::move(server), std::move(remoteHost), remotePort, KeychainPasswordStore::system())
{
}

SSHTunnel::SSHTunnel(
    ServerConfig server, QString remoteHost, qint64 remotePort, KeychainPasswordStore passwords, QString executable)
    : m_server(std::move(server))
    , m_remoteHost(std::move(remoteHost))
    , m_remotePort(remotePort)
    , m_passwords(std::move(passwords))
    , m_executable(std::move(executable))
    , m_shared(std::make_shared<Shared>())
{
}

SSHTunnel::~SSHTunnel()
{
    stop();
}

qint64 SSHTunnel::localPort() const
{
    return m_shared->localPort.load();
}

QFuture<TunnelStart> SSHTunnel::startAsync(double readinessTimeoutSeconds)
{
    const TunnelStart stopped{std::unexpected(quitting())};
    const AnswerOnce<TunnelStart> answer(stopped);
    Request request{
        m_executable, m_server, m_remoteHost, m_remotePort, readinessTimeoutSeconds, m_shared->newGeneration()};
    // The saved password is read on every start.
    return launchWithSavedPassword(
        m_passwords, m_server, answer, stopped,
        [request = std::move(request), answer, shared = m_shared](const std::optional<QString>& savedPassword) {
            return tunnelThread().post([request, answer, shared, savedPassword] {
                (new TunnelRun(request, savedPassword, answer, shared))->start();
            });
        });
}

TunnelStart SSHTunnel::start(double readinessTimeoutSeconds)
{
    return waitForResult(startAsync(readinessTimeoutSeconds));
}

void SSHTunnel::stop()
{
    // Overtakes every start asked for so far, also those that have not reached the tunnel thread yet.
    std::shared_ptr<SSHChildFiles> files;
    quint64 stopped = 0;
    {
        const QMutexLocker lock(&m_shared->mutex);
        stopped = ++m_shared->generation;
        files = std::exchange(m_shared->files, {});
    }
    if (files)
        files->remove();
    // The child is told to end on its own thread; nothing here waits for that thread.
    const auto release = [shared = m_shared, stopped] {
        if (shared->current && shared->current->generation() < stopped)
            shared->current->release();
    };
    if (tunnelThread().isCurrent())
        release();
    else
        tunnelThread().post(release);
}

QStringList SSHTunnel::makeArguments(
    const ServerConfig& server, qint64 localPort, const QString& remoteHost, qint64 remotePort, bool hasPassword)
{
    using namespace SSHArgumentParts;
    QStringList arguments{QStringLiteral("-N"), QStringLiteral("-T")};
    appendOption(arguments, hasPassword ? QStringLiteral("BatchMode=no") : QStringLiteral("BatchMode=yes"));
    appendOption(arguments, QStringLiteral("ExitOnForwardFailure=yes"));
    appendOption(arguments, connectTimeout(server));
    appendOption(arguments, QStringLiteral("ServerAliveInterval=10"));
    appendOption(arguments, QStringLiteral("ServerAliveCountMax=3"));
    appendOption(arguments, hostKeyChecking(server));
    // No bind address: ssh listens on the loopback interface only.
    arguments << QStringLiteral("-L")
              << QString::number(localPort) + u':' + remoteHost + u':' + QString::number(remotePort);
    if (hasPassword) {
        appendOption(arguments, QStringLiteral("NumberOfPasswordPrompts=1"));
        appendOption(arguments, preferredAuthentications());
    }
    arguments << keyAndJumpHost(server) << portAndDestination(server);
    return arguments;
}

std::optional<qint64> SSHTunnel::pickFreeLocalPort()
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo("127.0.0.1", "0", &hints, &found) != 0 || !found)
        return std::nullopt;
    const auto freeFound = qScopeGuard([found] { ::freeaddrinfo(found); });

    int type = found->ai_socktype;
#ifdef SOCK_CLOEXEC
    // A child started meanwhile on another thread must not inherit the socket and hold the port.
    type |= SOCK_CLOEXEC;
#endif
    const int fd = ::socket(found->ai_family, type, found->ai_protocol);
    if (fd < 0)
        return std::nullopt;
    const auto closeSocket = qScopeGuard([fd] { ::close(fd); });
    const int yes = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0)
        return std::nullopt;
    if (::bind(fd, found->ai_addr, found->ai_addrlen) != 0)
        return std::nullopt;
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0 || bound.sin_family != AF_INET)
        return std::nullopt;
    const qint64 port = ntohs(bound.sin_port);
    if (port == 0)
        return std::nullopt;
    return port;
}

} // namespace kestrov
